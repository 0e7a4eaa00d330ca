// Scaled pictures drawn from copies scaled once, pictures and veils blended by our own loops,
// and frames drawn only where they changed, against SDL drawing every frame whole: the same
// pixels for tints, opacity, mirroring, and pictures running off the output, while the
// pictures move and change.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SoftwareBlit.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

RefPtr<Texture> noisyPicture() {
    std::mt19937 rng(11);
    Image img(64, 48);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t v = rng();
            // Edges of every kind: empty, full and partial coverage.
            const uint8_t a = x < 8 ? 0 : x > 50 ? 255 : uint8_t(v >> 24);
            img.set(x, y, Color4B(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), a));
        }
    return Texture::create(std::move(img), "noisy");
}

struct Case {
    const char* what;
    float x, y, scaleX, scaleY;
    Color3B color;
    uint8_t opacity;
    bool flipX;
};

TEST(RenderScaled, CopiesScaledOnceAndPartialFramesMatchWholeFrames) {
    test::TestApp app;
    auto kept = SdlRenderer::createHeadless(320, 240);
    auto whole = SdlRenderer::createHeadless(320, 240);
    ASSERT_TRUE(kept && whole);
    whole->setRetainedFrames(false);
    whole->setScaledCopies(false);
    whole->setOwnBlits(false);

    RefPtr<Texture> picture = noisyPicture();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(40, 90, 160, 255)));
    const Case cases[] = {
        {"grown", 60, 60, 1.37f, 1.21f, Color3B(255, 255, 255), 255, false},
        {"shrunk and tinted", 150, 70, 0.73f, 0.9f, Color3B(200, 120, 30), 255, false},
        {"faded", 240, 80, 1.6f, 1.6f, Color3B(255, 255, 255), 140, false},
        {"mirrored, tinted and faded", 90, 170, 1.11f, 0.87f, Color3B(90, 250, 160), 77, true},
        {"off the output", 300, 220, 2.3f, 1.9f, Color3B(255, 255, 255), 255, false},
        {"off the left edge", 5, 150, 1.45f, 1.45f, Color3B(255, 200, 255), 230, true},
        {"at its size", 200, 150, 1, 1, Color3B(255, 255, 255), 255, false},
        {"at its size, mirrored", 262, 30, 1, 1, Color3B(255, 255, 255), 255, true},
        {"at its size, off the bottom", 160, 236, 1, 1, Color3B(255, 255, 255), 255, false},
    };
    std::vector<Sprite*> sprites;
    for (const Case& c : cases) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture);
        s->setPosition(c.x, c.y);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        s->setFlippedX(c.flipX);
        scene->addChild(s);
        sprites.push_back(s.get());
    }
    // A veil over part of them, whose opacity changes.
    RefPtr<LayerColor> veil = LayerColor::create(Color4B(230, 40, 120, 150), 120, 70);
    veil->setPosition(130, 100);
    scene->addChild(veil);
    for (int frame = 0; frame < 40; ++frame) {
        veil->setOpacity(uint8_t(60 + 20 * (frame % 9)));
        // Some move, some breathe, one comes and goes.
        sprites[0]->setScale(1.3f + 0.01f * float(frame % 7));
        sprites[1]->setPositionX(150 + float(frame % 5));
        sprites[3]->setVisible(frame % 6 < 4);
        sprites[5]->setScaleY(1.45f + 0.02f * float(frame % 3));
        sprites[6]->setPositionY(150 + float(frame % 4));
        kept->renderScene(scene);
        whole->renderScene(scene);
        ASSERT_EQ(kept->readPixels().pixels, whole->readPixels().pixels) << "frame " << frame;
    }
    EXPECT_GT(kept->scaledCopyBytes(), 0u);
    EXPECT_LT(kept->lastRedrawnPixels(), 320 * 240);
}

}  // namespace

namespace {

// Every source value, alpha and target value of a channel at once: our blended copy must
// give SDL's own blit's pixels for all of them, the target's alpha included.
TEST(RenderScaled, OwnBlendedCopyGivesSdlsPixelsForEveryValue) {
    const int w = 4096, h = 4096;
    std::vector<uint32_t> src(size_t(w) * h), target(size_t(w) * h);
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i) {
        // Alpha also changes within each run of four, where full, none and some meet.
        const uint32_t s = i & 255, a = ((i >> 8) & 255) ^ ((i & 3) * 0x55), d = (i >> 16) & 255;
        src[i] = (a << 24) | (s << 16) | ((255 - s) << 8) | (s ^ 0x5a);
        target[i] = (d << 24) | ((255 - d) << 16) | (d << 8) | (d ^ 0xa5);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, w, h);
    ASSERT_TRUE(renderer && texture);
    SDL_UpdateTexture(texture, nullptr, src.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::memcpy(surface->pixels, target.data(), target.size() * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    const auto* sdl = static_cast<const uint32_t*>(surface->pixels);

    SoftwareBlit::copy(src.data(), w, target.data(), w, {0, 0, w, h}, {0, 0, w, h}, true);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < target.size(); ++i)
        if (target[i] != sdl[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << std::hex << "first: source " << src[first] << " over "
                             << (first >> 16) << " gave " << target[first] << ", SDL "
                             << sdl[first];
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace

namespace {

// Every colour value, alpha and target value of a channel: our blended fill must give SDL's
// own fill's pixels for all of them.
TEST(RenderScaled, OwnBlendedFillGivesSdlsPixelsForEveryValue) {
    const int w = 256, h = 65536;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    auto* sdl = static_cast<uint32_t*>(surface->pixels);
    std::vector<uint32_t> ours(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (uint32_t d = 0; d < 256; ++d)
            ours[size_t(y) * w + d] = (d << 24) | ((255 - d) << 16) | (d << 8) | (d ^ 0xa5);
    std::memcpy(sdl, ours.data(), ours.size() * 4);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < h; ++y) {
        const uint8_t c = uint8_t(y & 255), a = uint8_t(y >> 8);
        const Color4B color(c, uint8_t(255 - c), uint8_t(c ^ 0x5a), a);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_Rect row{0, y, w, 1};
        SDL_RenderFillRect(renderer, &row);
        // Rows start at odd offsets too, so the four-at-a-time loop and its tail both run.
        const int from = y % 3;
        SoftwareBlit::fill(ours.data(), w, {from, y, w - from, 1}, {0, 0, w, h}, color);
        if (from) SoftwareBlit::fill(ours.data(), w, {0, y, from, 1}, {0, 0, w, h}, color);
    }
    SDL_RenderFlush(renderer);
    size_t differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != sdl[i];
    EXPECT_EQ(differing, 0u);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
