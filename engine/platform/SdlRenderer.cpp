#include "engine/platform/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextRendererId{1};

// The upload of one texture. The software renderer also gets mirrored copies, made on first
// use: its own flipping copies the picture into a new surface on every draw.
class SdlTextureHandle : public TextureHandle {
public:
    explicit SdlTextureHandle(std::weak_ptr<bool> alive) : alive_(alive) {}
    // A renderer frees its textures when it goes; only free ours while it lives.
    ~SdlTextureHandle() override {
        if (alive_.expired()) return;
        for (SDL_Texture* t : textures)
            if (t) SDL_DestroyTexture(t);
    }
    SDL_Texture* textures[4] = {};  // plain, mirrored left-right, upside down, both
    bool opaque = false;            // every pixel has full alpha

private:
    std::weak_ptr<bool> alive_;
};

bool axisAligned(const AffineTransform& m) {
    return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
}

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer),
      surface_(surface),
      id_(nextRendererId++),
      alive_(std::make_shared<bool>(true)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    Size out = getOutputSize();
    geometry_ = ViewGeometry::compute(out, out, ResolutionPolicy::EXACT_FIT);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("renderer: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log("renderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log("renderer: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, s));
}

SdlRenderer::~SdlRenderer() {
    alive_.reset();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

void SdlRenderer::beginFrame(Color4B clear) {
    clipStack_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    if (surface_)
        SDL_RenderFlush(renderer_);
    else
        SDL_RenderPresent(renderer_);
}

SDL_Texture* SdlRenderer::upload(const Texture& texture, int mirror) {
    auto* h = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
    if (h && h->textures[mirror]) return h->textures[mirror];
    const Image& img = texture.getImage();
    if (img.empty()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) {
        logOnce("upload:" + texture.getKey(), "renderer: cannot upload texture '%s' (%dx%d): %s",
                texture.getKey().c_str(), img.width, img.height, SDL_GetError());
        return nullptr;
    }
    std::vector<uint32_t> pixels(size_t(img.width) * size_t(img.height));
    std::memcpy(pixels.data(), img.pixels.data(), img.pixels.size());
    if (mirror) {
        std::vector<uint32_t> src = pixels;
        for (int y = 0; y < img.height; ++y) {
            int sy = (mirror & 2) ? img.height - 1 - y : y;
            for (int x = 0; x < img.width; ++x) {
                int sx = (mirror & 1) ? img.width - 1 - x : x;
                pixels[size_t(y) * img.width + x] = src[size_t(sy) * img.width + sx];
            }
        }
    }
    // Converted once to the target's own layout so the blits take SDL's fast paths.
    std::vector<uint32_t> converted(pixels.size());
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, pixels.data(), img.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, converted.data(), img.width * 4);
    SDL_UpdateTexture(t, nullptr, converted.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (!h) {
        auto handle = std::make_unique<SdlTextureHandle>(alive_);
        h = handle.get();
        h->opaque = true;
        for (size_t i = 3; i < img.pixels.size() && h->opaque; i += 4)
            h->opaque = img.pixels[i] == 255;
        texture.setHandle(id_, std::move(handle));
    }
    h->textures[mirror] = t;
    return t;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& region, bool regionRotated,
                              const Rect& dest, const AffineTransform& world, Color4B tint,
                              bool flipX, bool flipY) {
    if (tint.a == 0 || !isClipVisible()) return;
    if (dest.size.width == 0 || dest.size.height == 0) return;
    ++drawCalls_;
    SDL_Texture* t = upload(texture, 0);
    if (!t) return;
    SDL_Rect src{int(std::lround(region.origin.x)), int(std::lround(region.origin.y)),
                 int(std::lround(region.size.width)), int(std::lround(region.size.height))};
    if (!regionRotated && axisAligned(world)) {
        Vec2 a = geometry_.designToPixel(world.apply(dest.origin));
        Vec2 b = geometry_.designToPixel(world.apply({dest.maxX(), dest.maxY()}));
        // Whole pixels: the size is rounded on its own so that a texture drawn at its own size
        // is copied 1:1 (sharp, and SDL's fastest path) wherever it lands.
        int w = int(std::lround(std::fabs(b.x - a.x))), h = int(std::lround(std::fabs(b.y - a.y)));
        int x0 = int(std::lround(std::min(a.x, b.x))), y0 = int(std::lround(std::min(a.y, b.y)));
        if (w <= 0 || h <= 0) return;
        bool mirrorX = (b.x < a.x) != flipX;
        bool mirrorY = (b.y > a.y) != flipY;  // design top should land at the smaller pixel y
        SDL_Rect dst{x0, y0, w, h};
        int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        if (flip && software_) {
            if (mirrorX) src.x = texture.getPixelsWide() - src.x - src.w;
            if (mirrorY) src.y = texture.getPixelsHigh() - src.y - src.h;
            t = upload(texture, (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0));
            if (!t) return;
            flip = 0;
        }
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        // An opaque picture drawn at full alpha needs no blending: the software renderer then
        // copies plain pixels (backgrounds, figures), by far its fastest path.
        auto* handle = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
        SDL_SetTextureBlendMode(t, handle && handle->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE
                                                                             : SDL_BLENDMODE_BLEND);
        if (flip == 0)
            SDL_RenderCopy(renderer_, t, &src, &dst);
        else
            SDL_RenderCopyEx(renderer_, t, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        return;
    }
    // Turned (and uniformly or unevenly scaled) quads: the pixel-space images of the node's
    // axes. While they stay at right angles the quad is a rotated rectangle, which SDL draws
    // as a rotated copy, much faster than triangles in software.
    Vec2 ex(geometry_.scaleX * world.a, -geometry_.scaleY * world.b);
    Vec2 ey(geometry_.scaleX * world.c, -geometry_.scaleY * world.d);
    float lx = ex.length(), ly = ey.length();
    if (lx > 0 && ly > 0 && std::fabs(ex.x * ey.x + ex.y * ey.y) < 1e-4f * lx * ly) {
        bool mirrored = ex.x * ey.y - ex.y * ey.x > 0;
        Vec2 c = geometry_.designToPixel(world.apply(
            {dest.origin.x + dest.size.width / 2, dest.origin.y + dest.size.height / 2}));
        double angle;
        float w, h;
        bool hFlip, vFlip;
        if (regionRotated) {
            // The stored picture's x axis is the frame's up, its y axis the frame's right.
            src.w = int(std::lround(region.size.height));
            src.h = int(std::lround(region.size.width));
            angle = std::atan2(ey.y, ey.x);
            w = ly * dest.size.height;
            h = lx * dest.size.width;
            hFlip = flipY;
            vFlip = flipX != mirrored;
        } else {
            angle = std::atan2(ex.y, ex.x);
            w = lx * dest.size.width;
            h = ly * dest.size.height;
            hFlip = flipX;
            vFlip = flipY != mirrored;
        }
        SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        int flip = (hFlip ? SDL_FLIP_HORIZONTAL : 0) | (vFlip ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_RenderCopyExF(renderer_, t, &src, &dst, angle * 180.0 / M_PI, nullptr,
                          SDL_RendererFlip(flip));
        return;
    }
    // Sheared quads: textured triangles.
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    float x = region.origin.x, y = region.origin.y, w = region.size.width, h = region.size.height;
    // Texture coordinates of the quad's corners: bottom left, bottom right, top left, top right.
    SDL_FPoint uv[4];
    if (regionRotated) {
        uv[0] = {x, y};
        uv[1] = {x, y + w};
        uv[2] = {x + h, y};
        uv[3] = {x + h, y + w};
    } else {
        uv[0] = {x, y + h};
        uv[1] = {x + w, y + h};
        uv[2] = {x, y};
        uv[3] = {x + w, y};
    }
    if (flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    Vec2 corners[4] = {dest.origin,
                       {dest.maxX(), dest.minY()},
                       {dest.minX(), dest.maxY()},
                       {dest.maxX(), dest.maxY()}};
    // Four triangles around the centre: SDL's software renderer turns a two-triangle
    // rectangle into a plain copy and loses a rotated texture mapping on the way.
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = geometry_.designToPixel(world.apply(corners[i]));
        v[i].position = {p.x, p.y};
        v[i].color = toSdl(tint);
        v[i].tex_coord = {uv[i].x / tw, uv[i].y / th};
    }
    v[4].position = {(v[0].position.x + v[3].position.x) / 2,
                     (v[0].position.y + v[3].position.y) / 2};
    v[4].color = toSdl(tint);
    v[4].tex_coord = {(v[0].tex_coord.x + v[3].tex_coord.x) / 2,
                      (v[0].tex_coord.y + v[3].tex_coord.y) / 2};
    static const int indices[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(renderer_, t, v, 5, indices, 12);
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& world, Color4B color) {
    if (color.a == 0 || !isClipVisible()) return;
    ++drawCalls_;
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (axisAligned(world)) {
        PixelRect p = boundsInPixels(rect, world);
        if (p.w <= 0 || p.h <= 0) return;
        SDL_Rect r{p.x, p.y, p.w, p.h};
        // An opaque fill needs no blending; the software renderer then writes plain pixels.
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &r);
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    Vec2 corners[4] = {rect.origin,
                       {rect.maxX(), rect.minY()},
                       {rect.minX(), rect.maxY()},
                       {rect.maxX(), rect.maxY()}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = geometry_.designToPixel(world.apply(corners[i]));
        v[i].position = {p.x, p.y};
        v[i].color = toSdl(color);
        v[i].tex_coord = {0, 0};
    }
    static const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

void SdlRenderer::strokeRect(const Rect& rect, const AffineTransform& world, Color4B color) {
    if (color.a == 0 || !isClipVisible()) return;
    ++drawCalls_;
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (axisAligned(world)) {
        PixelRect p = boundsInPixels(rect, world);
        if (p.w <= 0 || p.h <= 0) return;
        SDL_Rect r{p.x, p.y, p.w, p.h};
        SDL_RenderDrawRect(renderer_, &r);
        return;
    }
    Vec2 corners[5] = {rect.origin,
                       {rect.maxX(), rect.minY()},
                       {rect.maxX(), rect.maxY()},
                       {rect.minX(), rect.maxY()},
                       rect.origin};
    SDL_FPoint pts[5];
    for (int i = 0; i < 5; ++i) {
        Vec2 p = geometry_.designToPixel(world.apply(corners[i]));
        pts[i] = {p.x, p.y};
    }
    SDL_RenderDrawLinesF(renderer_, pts, 5);
}

SdlRenderer::PixelRect SdlRenderer::boundsInPixels(const Rect& rect,
                                                   const AffineTransform& world) const {
    Vec2 corners[4] = {rect.origin,
                       {rect.maxX(), rect.minY()},
                       {rect.minX(), rect.maxY()},
                       {rect.maxX(), rect.maxY()}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        Vec2 p = geometry_.designToPixel(world.apply(c));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    PixelRect r;
    r.x = int(std::lround(x0));
    r.y = int(std::lround(y0));
    r.w = int(std::lround(x1)) - r.x;
    r.h = int(std::lround(y1)) - r.y;
    return r;
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    PixelRect r = boundsInPixels(worldRect, AffineTransform::identity());
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    if (!clipStack_.empty()) {
        const PixelRect& top = clipStack_.back();
        int x0 = std::max(r.x, top.x), y0 = std::max(r.y, top.y);
        int x1 = std::min(r.x + r.w, top.x + top.w), y1 = std::min(r.y + r.h, top.y + top.h);
        r = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }
    if (r.w == 0 || r.h == 0) r = {0, 0, 0, 0};
    clipStack_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clipStack_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& p = clipStack_.back();
    if (p.w == 0) return;  // nothing draws while the clip is empty
    SDL_Rect r{p.x, p.y, p.w, p.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

Image SdlRenderer::readPixels() {
    Size s = getOutputSize();
    Image img(int(s.width), int(s.height));
    if (img.empty()) return img;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                             img.width * 4) != 0) {
        log("renderer: cannot read pixels: %s", SDL_GetError());
        return Image();
    }
    return img;
}

}  // namespace engine
