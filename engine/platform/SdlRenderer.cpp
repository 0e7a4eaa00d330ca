#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandMatch.h"
#include "engine/platform/ScaledCopy.h"
#include "engine/platform/SoftwareBlit.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextRendererId{1};
std::atomic<uint64_t> nextUploadId{1};

// Scaled copies kept at most (the hero figure's few breathing sizes fit many times over),
// and how long one nothing draws stays.
constexpr size_t kScaledBudget = 12u << 20;
constexpr uint64_t kScaledIdleFrames = 150;
// Uploads in one frame after which the allocator is asked to give freed memory back.
constexpr size_t kTrimAfterUploads = 8u << 20;
// Beyond this many insertions and removals between two frames the whole frame is drawn.
constexpr size_t kMaxEdits = 96;

// The upload of one texture. The software renderer also gets mirrored copies of the regions
// it draws mirrored, made on first use: its own flipping copies the picture into a new
// surface on every draw.
class SdlTextureHandle : public TextureHandle {
public:
    SdlTextureHandle(const Texture& texture, std::weak_ptr<SdlRenderer::Uploads> uploads,
                     bool readable)
        : texture_(texture), uploads_(uploads), readable_(readable) {}
    // A renderer frees its textures when it goes; only free ours while it lives.
    ~SdlTextureHandle() override {
        auto uploads = uploads_.lock();
        if (!uploads) return;
        uploads->handles.erase(this);
        for (SDL_Texture* t : textures)
            if (t) SDL_DestroyTexture(t);
        for (const Mirrored& m : mirrored) SDL_DestroyTexture(m.texture);
    }
    bool readable() const override { return readable_ && textures[0] && !uploads_.expired(); }
    bool readBack(Image& out) const override {
        const uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!readable() || !lock(&pixels, &pitch)) return false;
        int w = 0, h = 0;
        SDL_QueryTexture(textures[0], nullptr, nullptr, &w, &h);
        out = Image(w, h);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels, pitch, SDL_PIXELFORMAT_RGBA32,
                          out.pixels.data(), w * 4);
        SDL_UnlockTexture(textures[0]);
        return true;
    }
    // The plain upload's pixels in the target's layout (streaming uploads of the software
    // renderer lock onto their own surface); unlock textures[0] when done.
    bool lock(const uint32_t** pixels, int* pitchBytes) const {
        void* p = nullptr;
        if (!readable_ || !textures[0] || SDL_LockTexture(textures[0], nullptr, &p, pitchBytes))
            return false;
        *pixels = static_cast<const uint32_t*>(p);
        return true;
    }
    const Texture& texture() const { return texture_; }
    // A region of the picture, mirrored left-right (1), upside down (2) or both (3).
    struct Mirrored {
        int mirror;
        SDL_Rect region;
        SDL_Texture* texture;
        uint64_t id;
    };
    SDL_Texture* textures[4] = {};  // plain, and the whole picture mirrored as above
    std::vector<Mirrored> mirrored;
    // The blend mode each was last given: turned and sheared draws use it as it stands.
    SDL_BlendMode blend[4] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_BLEND,
                              SDL_BLENDMODE_BLEND};
    bool opaque = false;  // every pixel has full alpha
    uint64_t id = nextUploadId++;

private:
    const Texture& texture_;
    std::weak_ptr<SdlRenderer::Uploads> uploads_;
    bool readable_;
};

// The pixels of a picture in the target's layout: the plain upload's own when it can be
// read, else converted from the picture's.
class ArgbSource {
public:
    ArgbSource(const Texture& texture, const SdlTextureHandle& handle) : handle_(handle) {
        int pitch = 0;
        if (handle.lock(&argb_, &pitch)) {
            pitch_ = size_t(pitch) / 4;
        } else {
            argb_ = nullptr;
            image_ = &texture.getImage();
        }
    }
    ~ArgbSource() {
        if (argb_) SDL_UnlockTexture(handle_.textures[0]);
    }
    ArgbSource(const ArgbSource&) = delete;
    ArgbSource& operator=(const ArgbSource&) = delete;
    uint32_t at(int x, int y) const {
        if (argb_) return argb_[size_t(y) * pitch_ + size_t(x)];
        const uint8_t* p = &image_->pixels[(size_t(y) * size_t(image_->width) + size_t(x)) * 4];
        return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }

private:
    const SdlTextureHandle& handle_;
    const uint32_t* argb_ = nullptr;
    size_t pitch_ = 0;
    const Image* image_ = nullptr;
};

bool axisAligned(const AffineTransform& m) {
    return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
}

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

PixelRect toPixel(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Whole pixels around points, with a pixel to spare for SDL's own rounding.
template <class Points>
PixelRect around(const Points& points, int margin) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const SDL_FPoint& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (x0 > x1 || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) ||
        !std::isfinite(y1))
        return {};
    auto clampI = [](float v) { return int(std::clamp(v, -1e8f, 1e8f)); };
    int l = clampI(std::floor(x0)) - margin, t = clampI(std::floor(y0)) - margin;
    return {l, t, clampI(std::ceil(x1)) + margin + 1 - l, clampI(std::ceil(y1)) + margin + 1 - t};
}

SDL_Texture* mirroredRegion(SDL_Renderer* renderer, const Texture& texture,
                            SdlTextureHandle& handle, int mirror, const SDL_Rect& region,
                            uint64_t* id) {
    for (const auto& m : handle.mirrored) {
        if (m.mirror == mirror && SDL_RectEquals(&m.region, &region)) {
            *id = m.id;
            return m.texture;
        }
    }
    if (region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0 ||
        region.x + region.w > texture.getPixelsWide() ||
        region.y + region.h > texture.getPixelsHigh())
        return nullptr;
    ArgbSource source(texture, handle);
    // Only the region, mirrored: the same pixels the region of the whole mirrored picture
    // holds, without a copy of the whole atlas for one mirrored figure.
    std::vector<uint32_t> pixels(size_t(region.w) * size_t(region.h));
    for (int y = 0; y < region.h; ++y) {
        const int sy = region.y + ((mirror & 2) ? region.h - 1 - y : y);
        for (int x = 0; x < region.w; ++x) {
            const int sx = region.x + ((mirror & 1) ? region.w - 1 - x : x);
            pixels[size_t(y) * size_t(region.w) + size_t(x)] = source.at(sx, sy);
        }
    }
    // Streaming, like the plain uploads, so our own blits can read it.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, region.w, region.h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), region.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    *id = nextUploadId++ * 4;
    handle.mirrored.push_back({mirror, region, t, *id});
    return t;
}

constexpr int kSheared[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
constexpr int kQuad[6] = {0, 1, 2, 1, 3, 2};

}  // namespace

size_t SdlRenderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = (h ^ uint32_t(v)) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer),
      surface_(surface),
      id_(nextRendererId++),
      alive_(std::make_shared<Uploads>()) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    Size out = getOutputSize();
    geometry_ = ViewGeometry::compute(out, out, ResolutionPolicy::EXACT_FIT);
    // Only a surface of our own keeps its picture from one frame to the next and can be
    // written to directly.
    retained_ = scaledCopies_ = ownBlits_ = surface_ != nullptr;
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
    for (auto& [key, entry] : scaled_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    // Pictures whose pixels only our uploads hold get them back before the uploads go.
    std::vector<TextureHandle*> uploads(alive_->handles.begin(), alive_->handles.end());
    for (TextureHandle* h : uploads) static_cast<SdlTextureHandle*>(h)->texture().getImage();
    alive_.reset();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setRetainedFrames(bool on) {
    retained_ = on && surface_ != nullptr;
    haveLast_ = false;
}

void SdlRenderer::setScaledCopies(bool on) {
    scaledCopies_ = on && surface_ != nullptr;
    haveLast_ = false;
}

void SdlRenderer::setOwnBlits(bool on) {
    ownBlits_ = on && surface_ != nullptr;
}

size_t SdlRenderer::uploadBytes() const {
    auto bytesOf = [](SDL_Texture* t) {
        int w = 0, h = 0;
        if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return size_t{0};
        return size_t(w) * size_t(h) * 4;
    };
    size_t total = 0;
    for (TextureHandle* handle : alive_->handles) {
        const auto* h = static_cast<const SdlTextureHandle*>(handle);
        for (SDL_Texture* t : h->textures) total += bytesOf(t);
        for (const auto& m : h->mirrored) total += bytesOf(m.texture);
    }
    return total;
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

void SdlRenderer::beginFrame(Color4B clear) {
    clipStack_.clear();
    frame_.clear();
    vertices_.clear();
    points_.clear();
    clear_ = clear;
    Size out = getOutputSize();
    outW_ = int(out.width);
    outH_ = int(out.height);
    ++frameNumber_;
    const Director* director = Director::instanceIfAny();
    drawnFrame_ = director ? director->getFrameCount() : 0;
}

void SdlRenderer::endFrame() {
    composeFrame();
#ifdef __GLIBC__
    // A frame that uploaded a screen's worth of pictures let go of their decoded pixels and
    // of the buffers they were converted in; the allocator keeps such memory in the arenas
    // of the threads that decoded it until asked to give it back.
    if (uploadedBytes_ >= kTrimAfterUploads) malloc_trim(0);
#endif
    uploadedBytes_ = 0;
    if (surface_)
        SDL_RenderFlush(renderer_);
    else
        SDL_RenderPresent(renderer_);
}

SDL_Texture* SdlRenderer::upload(const Texture& texture, int mirror) {
    auto* h = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
    if (h && h->textures[mirror]) return h->textures[mirror];
    if (mirror && !h) upload(texture, 0);
    h = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
    const int w = texture.getPixelsWide(), ht = texture.getPixelsHigh();
    if (w <= 0 || ht <= 0 || (mirror && !h)) return nullptr;
    // The software renderer's uploads can be read back (a streaming texture locks onto its
    // own surface), so the picture need not keep its pixels beside them.
    SDL_Texture* t = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_ARGB8888,
        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, ht);
    if (!t) {
        logOnce("upload:" + texture.getKey(), "renderer: cannot upload texture '%s' (%dx%d): %s",
                texture.getKey().c_str(), w, ht, SDL_GetError());
        return nullptr;
    }
    if (!mirror) {
        const Image& img = texture.getImage();
        if (img.empty()) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
        // Converted once to the target's own layout so the blits take SDL's fast paths.
        std::vector<uint32_t> converted(size_t(w) * size_t(ht));
        SDL_ConvertPixels(w, ht, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4,
                          SDL_PIXELFORMAT_ARGB8888, converted.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, converted.data(), w * 4);
        auto handle = std::make_unique<SdlTextureHandle>(texture, alive_, software_);
        h = handle.get();
        h->opaque = true;
        for (size_t i = 3; i < img.pixels.size() && h->opaque; i += 4)
            h->opaque = img.pixels[i] == 255;
        h->textures[0] = t;
        alive_->handles.insert(h);
        texture.setHandle(id_, std::move(handle));
        texture.releasePixels(id_);
        uploadedBytes_ += size_t(w) * size_t(ht) * 4;
    } else {
        ArgbSource source(texture, *h);
        std::vector<uint32_t> pixels(size_t(w) * size_t(ht));
        for (int y = 0; y < ht; ++y) {
            const int sy = (mirror & 2) ? ht - 1 - y : y;
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * size_t(w) + size_t(x)] =
                    source.at((mirror & 1) ? w - 1 - x : x, sy);
        }
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        h->textures[mirror] = t;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    h->blend[mirror] = SDL_BLENDMODE_BLEND;
    return t;
}

void SdlRenderer::record(DrawCommand c, const PixelRect& extent) {
    PixelRect limit = outputRect();
    if (!clipStack_.empty()) {
        c.clipped = true;
        c.clip = clipStack_.back();
        limit = limit.intersect(c.clip);
    }
    c.bounds = extent.intersect(limit);
    if (c.bounds.empty()) return;  // draws nothing anywhere
    frame_.push_back(std::move(c));
}

bool SdlRenderer::recordScaled(const Texture& texture, int mirror, uint64_t textureId,
                               const SDL_Rect& src, const SDL_Rect& dst, Color4B tint, bool blend) {
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > tw ||
        src.y + src.h > th)
        return false;
    const PixelRect d = toPixel(dst);
    const bool onOutput = outputRect().contains(d);
    // SDL clips a scaled copy that the clip cuts into by rescaling what is left: only a
    // whole copy, or one running off the output (which SDL scales first, then copies), has
    // the pixels of a copy scaled once.
    if (onOutput && !clipStack_.empty() && !clipStack_.back().contains(d)) return false;
    const size_t bytes = size_t(dst.w) * size_t(dst.h) * 4;
    if (bytes > kScaledBudget / 2) return false;

    ScaledKey key{textureId, src.x, src.y, src.w, src.h, dst.w, dst.h};
    ScaledEntry& entry = scaled_[key];
    if (!entry.copy) {
        // The region as the mirrored upload holds it, in the target's layout.
        auto* handle = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
        if (!handle) return false;
        ArgbSource source(texture, *handle);
        std::vector<uint32_t> region(size_t(src.w) * size_t(src.h));
        for (int y = 0; y < src.h; ++y) {
            int iy = (mirror & 2) ? th - 1 - (src.y + y) : src.y + y;
            for (int x = 0; x < src.w; ++x) {
                int ix = (mirror & 1) ? tw - 1 - (src.x + x) : src.x + x;
                region[size_t(y) * size_t(src.w) + size_t(x)] = source.at(ix, iy);
            }
        }
        entry.copy = std::make_shared<ScaledCopy>(region.data(), src.w, src.w, src.h, dst.w, dst.h);
        scaledBytes_ += entry.copy->bytes();
    }
    entry.lastUsed = frameNumber_;

    DrawCommand c;
    c.kind = DrawCommand::Kind::Scaled;
    c.textureId = textureId;
    c.src = src;
    c.dst = dst;
    c.r = tint.r;
    c.g = tint.g;
    c.b = tint.b;
    c.a = tint.a;
    c.blend = blend;
    c.viaSdl = !onOutput;
    c.scaled = entry.copy;
    record(std::move(c), d);
    return true;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& region, bool regionRotated,
                              const Rect& dest, const AffineTransform& world, Color4B tint,
                              bool flipX, bool flipY) {
    if (tint.a == 0 || !isClipVisible()) return;
    if (dest.size.width == 0 || dest.size.height == 0) return;
    ++drawCalls_;
    texture.markDrawn(drawnFrame_);
    SDL_Texture* t = upload(texture, 0);
    if (!t) return;
    auto* handle = static_cast<SdlTextureHandle*>(texture.getHandle(id_));
    SDL_Rect src{int(std::lround(region.origin.x)), int(std::lround(region.origin.y)),
                 int(std::lround(region.size.width)), int(std::lround(region.size.height))};
    DrawCommand c;
    c.r = tint.r;
    c.g = tint.g;
    c.b = tint.b;
    c.a = tint.a;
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
        int mirror = 0;
        SDL_Rect drawn = src;  // in the texture that is copied from
        uint64_t drawnId = handle->id * 4;
        if (flip && software_) {
            mirror = (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0);
            drawnId = 0;
            t = mirroredRegion(renderer_, texture, *handle, mirror, src, &drawnId);
            if (mirrorX) src.x = texture.getPixelsWide() - src.x - src.w;
            if (mirrorY) src.y = texture.getPixelsHigh() - src.y - src.h;
            if (t) {
                drawn = SDL_Rect{0, 0, src.w, src.h};
            } else {
                // A region reaching past the picture: the whole picture mirrored.
                t = upload(texture, mirror);
                if (!t) return;
                drawn = src;
                drawnId = handle->id * 4 + uint64_t(mirror);
            }
            flip = 0;
        }
        // An opaque picture drawn at full alpha needs no blending: the software renderer then
        // copies plain pixels (backgrounds, figures), by far its fastest path.
        const bool blend = !(handle->opaque && tint.a == 255);
        handle->blend[mirror] = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (flip == 0 && scaledCopies_ && (src.w != w || src.h != h) &&
            recordScaled(texture, mirror, handle->id * 4 + uint64_t(mirror), src, dst, tint, blend))
            return;
        c.textureId = drawnId;
        c.texture = t;
        c.blend = blend;
        c.src = drawn;
        c.dst = dst;
        c.flip = flip;
        if (flip == 0) {
            c.kind = DrawCommand::Kind::Copy;
            // SDL scales and clips a scaled copy in one go: such a copy is drawn whole.
            c.exact = src.w == w && src.h == h;
        } else {
            c.kind = DrawCommand::Kind::CopyFlipped;
            c.exact = false;
        }
        record(std::move(c), toPixel(dst));
        return;
    }
    // Turned (and uniformly or unevenly scaled) quads: the pixel-space images of the node's
    // axes. While they stay at right angles the quad is a rotated rectangle, which SDL draws
    // as a rotated copy, much faster than triangles in software.
    Vec2 ex(geometry_.scaleX * world.a, -geometry_.scaleY * world.b);
    Vec2 ey(geometry_.scaleX * world.c, -geometry_.scaleY * world.d);
    float lx = ex.length(), ly = ey.length();
    c.textureId = handle->id * 4;
    c.texture = t;
    c.blend = handle->blend[0] != SDL_BLENDMODE_NONE;
    c.exact = false;
    if (lx > 0 && ly > 0 && std::fabs(ex.x * ey.x + ex.y * ey.y) < 1e-4f * lx * ly) {
        bool mirrored = ex.x * ey.y - ex.y * ey.x > 0;
        Vec2 centre = geometry_.designToPixel(world.apply(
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
        c.kind = DrawCommand::Kind::CopyRotated;
        c.src = src;
        c.dstF = SDL_FRect{centre.x - w / 2, centre.y - h / 2, w, h};
        c.flip = (hFlip ? SDL_FLIP_HORIZONTAL : 0) | (vFlip ? SDL_FLIP_VERTICAL : 0);
        c.angle = angle * 180.0 / M_PI;
        // The turned rectangle's corners bound what it covers.
        const float cs = float(std::cos(angle)), sn = float(std::sin(angle));
        SDL_FPoint corners[4];
        const float hw = w / 2, hh = h / 2;
        const float dx[4] = {-hw, hw, -hw, hw}, dy[4] = {-hh, -hh, hh, hh};
        for (int i = 0; i < 4; ++i)
            corners[i] = {centre.x + dx[i] * cs - dy[i] * sn, centre.y + dx[i] * sn + dy[i] * cs};
        record(std::move(c), around(corners, 2));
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
    SDL_FPoint at[5];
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
    for (int i = 0; i < 5; ++i) at[i] = v[i].position;
    c.kind = DrawCommand::Kind::Geometry;
    c.r = c.g = c.b = c.a = 255;
    c.first = uint32_t(vertices_.size());
    c.count = 5;
    vertices_.insert(vertices_.end(), v, v + 5);
    record(std::move(c), around(at, 1));
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& world, Color4B color) {
    if (color.a == 0 || !isClipVisible()) return;
    ++drawCalls_;
    DrawCommand c;
    c.r = color.r;
    c.g = color.g;
    c.b = color.b;
    c.a = color.a;
    if (axisAligned(world)) {
        PixelRect p = boundsInPixels(rect, world);
        if (p.w <= 0 || p.h <= 0) return;
        c.kind = DrawCommand::Kind::Fill;
        c.dst = SDL_Rect{p.x, p.y, p.w, p.h};
        // An opaque fill needs no blending; the software renderer then writes plain pixels.
        c.blend = color.a != 255;
        record(std::move(c), p);
        return;
    }
    Vec2 corners[4] = {rect.origin,
                       {rect.maxX(), rect.minY()},
                       {rect.minX(), rect.maxY()},
                       {rect.maxX(), rect.maxY()}};
    SDL_FPoint at[4];
    c.kind = DrawCommand::Kind::Geometry;
    c.exact = false;
    c.first = uint32_t(vertices_.size());
    c.count = 4;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = geometry_.designToPixel(world.apply(corners[i]));
        SDL_Vertex v;
        v.position = {p.x, p.y};
        v.color = toSdl(color);
        v.tex_coord = {0, 0};
        vertices_.push_back(v);
        at[i] = v.position;
    }
    record(std::move(c), around(at, 1));
}

void SdlRenderer::strokeRect(const Rect& rect, const AffineTransform& world, Color4B color) {
    if (color.a == 0 || !isClipVisible()) return;
    ++drawCalls_;
    DrawCommand c;
    c.r = color.r;
    c.g = color.g;
    c.b = color.b;
    c.a = color.a;
    c.exact = false;
    if (axisAligned(world)) {
        PixelRect p = boundsInPixels(rect, world);
        if (p.w <= 0 || p.h <= 0) return;
        c.kind = DrawCommand::Kind::Stroke;
        c.dst = SDL_Rect{p.x, p.y, p.w, p.h};
        record(std::move(c), p);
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
    c.kind = DrawCommand::Kind::Lines;
    c.first = uint32_t(points_.size());
    c.count = 5;
    points_.insert(points_.end(), pts, pts + 5);
    record(std::move(c), around(pts, 1));
}

PixelRect SdlRenderer::boundsInPixels(const Rect& rect, const AffineTransform& world) const {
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
}

void SdlRenderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

bool SdlRenderer::sameAsLast(size_t i, size_t j) const {
    const DrawCommand& o = last_[i];
    const DrawCommand& n = frame_[j];
    if (!o.sameAs(n)) return false;
    if (n.kind == DrawCommand::Kind::Geometry)
        return std::memcmp(&lastVertices_[o.first], &vertices_[n.first],
                           n.count * sizeof(SDL_Vertex)) == 0;
    if (n.kind == DrawCommand::Kind::Lines)
        return std::memcmp(&lastPoints_[o.first], &points_[n.first],
                           n.count * sizeof(SDL_FPoint)) == 0;
    return true;
}

void SdlRenderer::composeFrame() {
    clipSet_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int64_t whole = int64_t(outW_) * outH_;
    bool full =
        !retained_ || !haveLast_ || !(clear_ == lastClear_) || outW_ != lastW_ || outH_ != lastH_;
    if (!full) {
        full = !CommandMatch::run(
            last_.size(), frame_.size(), [this](size_t i, size_t j) { return sameAsLast(i, j); },
            kMaxEdits, oldMatched_, newMatched_);
    }
    if (!full) {
        dirty_.clear();
        for (size_t i = 0; i < last_.size(); ++i)
            if (!oldMatched_[i]) dirty_.add(last_[i].bounds);
        for (size_t j = 0; j < frame_.size(); ++j)
            if (!newMatched_[j]) dirty_.add(frame_[j].bounds);
        // A draw that only comes out right in one piece pulls the whole of itself in.
        for (bool grew = !dirty_.rects().empty(); grew;) {
            grew = false;
            for (const DrawCommand& c : frame_)
                if (!c.exact && dirty_.takeInWhole(c.bounds)) grew = true;
        }
        // Mostly changed: one whole frame costs less than many pieces.
        full = dirty_.area() * 10 > whole * 6;
    }
    if (full) {
        drawWhole();
        redrawn_ = whole;
    } else {
        redrawn_ = dirty_.area();
        for (const PixelRect& r : dirty_.rects()) drawRegion(r);
    }
    setClip(nullptr);

    trimScaledCopies();
    last_.swap(frame_);
    for (DrawCommand& c : last_) {
        c.texture = nullptr;
        c.scaled.reset();
    }
    lastVertices_.swap(vertices_);
    lastPoints_.swap(points_);
    haveLast_ = true;
    lastClear_ = clear_;
    lastW_ = outW_;
    lastH_ = outH_;
}

namespace {

// An opaque draw covering the whole rectangle, whatever was under it.
bool covers(const DrawCommand& c, const PixelRect& r) {
    if (c.blend || !c.bounds.contains(r)) return false;
    return c.kind == DrawCommand::Kind::Fill ||
           ((c.kind == DrawCommand::Kind::Copy || c.kind == DrawCommand::Kind::Scaled) && c.exact);
}

}  // namespace

void SdlRenderer::drawWhole() {
    // An opaque picture over the whole output leaves nothing of the clear to see.
    if (frame_.empty() || !covers(frame_.front(), outputRect())) {
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_);
    }
    for (const DrawCommand& c : frame_) execute(c, nullptr);
}

void SdlRenderer::drawRegion(const PixelRect& region) {
    size_t start = 0;
    while (start < frame_.size() && !frame_[start].bounds.intersects(region)) ++start;
    if (start == frame_.size() || !covers(frame_[start], region)) {
        setClip(&region);
        SDL_Rect r{region.x, region.y, region.w, region.h};
        SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (size_t i = start; i < frame_.size(); ++i)
        if (frame_[i].bounds.intersects(region)) execute(frame_[i], &region);
}

void SdlRenderer::setClip(const PixelRect* clip) {
    if (!clip) {
        if (clipSet_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipSet_ = false;
        return;
    }
    if (clipSet_ && clipNow_ == *clip) return;
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
    clipSet_ = true;
    clipNow_ = *clip;
}

SDL_Texture* SdlRenderer::scaledTexture(const DrawCommand& c) {
    ScaledKey key{c.textureId, c.src.x, c.src.y, c.src.w, c.src.h, c.dst.w, c.dst.h};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) return nullptr;
    ScaledEntry& e = it->second;
    if (!e.texture) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      c.dst.w, c.dst.h);
        if (!e.texture) return nullptr;
        SDL_UpdateTexture(e.texture, nullptr, e.copy->pixels().data(), c.dst.w * 4);
        e.textureBytes = size_t(c.dst.w) * size_t(c.dst.h) * 4;
        scaledBytes_ += e.textureBytes;
    }
    return e.texture;
}

void SdlRenderer::execute(const DrawCommand& c, const PixelRect* within) {
    PixelRect clip = c.clipped ? c.clip : outputRect();
    if (within) {
        clip = clip.intersect(*within);
        if (clip.empty()) return;
        setClip(&clip);
    } else {
        setClip(c.clipped ? &clip : nullptr);
    }
    switch (c.kind) {
        case DrawCommand::Kind::Copy:
            if (blitOwn(c, clip)) break;
            [[fallthrough]];
        case DrawCommand::Kind::CopyFlipped:
        case DrawCommand::Kind::CopyRotated:
            SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(c.texture, c.a);
            SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            if (c.kind == DrawCommand::Kind::Copy)
                SDL_RenderCopy(renderer_, c.texture, &c.src, &c.dst);
            else if (c.kind == DrawCommand::Kind::CopyFlipped)
                SDL_RenderCopyEx(renderer_, c.texture, &c.src, &c.dst, 0, nullptr,
                                 SDL_RendererFlip(c.flip));
            else
                SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dstF, c.angle, nullptr,
                                  SDL_RendererFlip(c.flip));
            break;
        case DrawCommand::Kind::Scaled:
            if (c.viaSdl) {
                // Off the output SDL scales into a picture of its own and copies that 1:1.
                if (SDL_Texture* t = scaledTexture(c)) {
                    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(t, c.a);
                    SDL_SetTextureBlendMode(t, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(renderer_, t, nullptr, &c.dst);
                }
            } else {
                SDL_RenderFlush(renderer_);  // what SDL still holds goes under this
                c.scaled->drawOnto(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                                   c.dst.x, c.dst.y, clip, Color4B(c.r, c.g, c.b, c.a), c.blend);
            }
            break;
        case DrawCommand::Kind::Geometry:
            if (c.texture) {
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
                SDL_SetTextureBlendMode(c.texture,
                                        c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_RenderGeometry(renderer_, c.texture, &vertices_[c.first], int(c.count),
                                   kSheared, 12);
            } else {
                SDL_RenderGeometry(renderer_, nullptr, &vertices_[c.first], int(c.count), kQuad, 6);
            }
            break;
        case DrawCommand::Kind::Fill:
            if (ownBlits_ && c.blend) {
                SDL_RenderFlush(renderer_);
                SoftwareBlit::fill(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                                   toPixel(c.dst), clip, Color4B(c.r, c.g, c.b, c.a));
                break;
            }
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            if (!c.blend) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &c.dst);
            if (!c.blend) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        case DrawCommand::Kind::Stroke:
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderDrawRect(renderer_, &c.dst);
            break;
        case DrawCommand::Kind::Lines:
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderDrawLinesF(renderer_, &points_[c.first], int(c.count));
            break;
    }
}

bool SdlRenderer::blitOwn(const DrawCommand& c, const PixelRect& clip) {
    // SDL's blended blit goes pixel by pixel with a branch each; ours gives its pixels at a
    // fraction of the cost, for what is most of a frame: unmodulated copies at their size
    // (and, in execute, blended fills).
    if (!ownBlits_ || c.src.w != c.dst.w || c.src.h != c.dst.h || c.r != 255 || c.g != 255 ||
        c.b != 255 || c.a != 255)
        return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    if (c.src.x < 0 || c.src.y < 0 || c.src.x + c.src.w > tw || c.src.y + c.src.h > th)
        return false;  // SDL trims such a copy to the picture first
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(c.texture, &c.src, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(renderer_);  // what SDL still holds goes under this
    SoftwareBlit::copy(static_cast<const uint32_t*>(pixels), pitch / 4,
                       static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                       toPixel(c.dst), clip, c.blend);
    SDL_UnlockTexture(c.texture);
    return true;
}

void SdlRenderer::trimScaledCopies() {
    // Sizes nothing drew for a while go first; past the budget, the longest unused go.
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frameNumber_ - it->second.lastUsed > kScaledIdleFrames) {
            scaledBytes_ -= it->second.copy->bytes() + it->second.textureBytes;
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    while (scaledBytes_ > kScaledBudget && !scaled_.empty()) {
        auto oldest = scaled_.begin();
        for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        scaledBytes_ -= oldest->second.copy->bytes() + oldest->second.textureBytes;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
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
