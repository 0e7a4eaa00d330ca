// Scaled pictures drawn from copies scaled once, and frames drawn only where they changed,
// against SDL drawing every frame whole: the same pixels for tints, opacity, mirroring,
// and pictures running off the output, while the pictures move and change.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/core/Director.h"
#include "engine/platform/SdlRenderer.h"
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
    for (int frame = 0; frame < 40; ++frame) {
        // Some move, some breathe, one comes and goes.
        sprites[0]->setScale(1.3f + 0.01f * float(frame % 7));
        sprites[1]->setPositionX(150 + float(frame % 5));
        sprites[3]->setVisible(frame % 6 < 4);
        sprites[5]->setScaleY(1.45f + 0.02f * float(frame % 3));
        kept->renderScene(scene);
        whole->renderScene(scene);
        ASSERT_EQ(kept->readPixels().pixels, whole->readPixels().pixels) << "frame " << frame;
    }
    EXPECT_GT(kept->scaledCopyBytes(), 0u);
    EXPECT_LT(kept->lastRedrawnPixels(), 320 * 240);
}

}  // namespace
