#pragma once
// The SDL2 back end of Renderer: SDL_Renderer on a window, or SDL's software renderer
// drawing into a surface when there is no display (tests, benchmarks, screenshots).
//
// Draws are collected through the frame and carried out when it ends. Drawing into its own
// surface, the renderer keeps the last frame's picture and draws again only the rectangles
// where this frame's list of draws differs from the last one's, and it draws scaled
// pictures from copies scaled once per whole-pixel size; both give the very pixels a full
// frame through SDL gives.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/DirtyRegion.h"
#include "engine/platform/DrawCommand.h"
#include "engine/platform/PixelRect.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class ScaledCopy;
class TextureHandle;

class SdlRenderer : public Renderer {
public:
    // Accelerated renderer on the window when one is available, else software.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    // Software renderer drawing into an offscreen surface of the given size.
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Rect& region, bool regionRotated,
                     const Rect& dest, const AffineTransform& world, Color4B tint, bool flipX,
                     bool flipY) override;
    void fillRect(const Rect& rect, const AffineTransform& world, Color4B color) override;
    void strokeRect(const Rect& rect, const AffineTransform& world, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    bool isClipVisible() const override { return clipStack_.empty() || clipStack_.back().w > 0; }
    Size getOutputSize() const override;
    Image readPixels() override;

    bool isHeadless() const { return surface_ != nullptr; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // Both on by default when drawing into the renderer's own surface; off, every frame is
    // drawn whole through SDL (what the optimised frames are compared against).
    void setRetainedFrames(bool on);
    void setScaledCopies(bool on);
    // On by default with its own surface: unmodulated copies at their own size are blended
    // by our loop (the same pixels as SDL's); off, SDL draws them.
    void setOwnBlits(bool on);
    // Output pixels the last frame drew again (all of them for a whole frame).
    int64_t lastRedrawnPixels() const { return redrawn_; }
    // Memory held by the scaled copies.
    size_t scaledCopyBytes() const { return scaledBytes_; }
    // Memory held by the uploads of pictures and text, mirrored copies included.
    size_t uploadBytes() const;

    // The uploads alive, so the pixels only they hold go back to their pictures in time.
    struct Uploads {
        std::unordered_set<TextureHandle*> handles;
    };

private:
    struct ScaledKey {
        uint64_t texture;
        int sx, sy, sw, sh, w, h;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledEntry {
        std::shared_ptr<const ScaledCopy> copy;
        SDL_Texture* texture = nullptr;  // made when a draw runs off the output
        size_t textureBytes = 0;
        uint64_t lastUsed = 0;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* upload(const Texture& texture, int mirror);
    PixelRect boundsInPixels(const Rect& rect, const AffineTransform& world) const;
    PixelRect outputRect() const { return {0, 0, outW_, outH_}; }
    // Fills in the clip, the bounds and whether the command may be split, and keeps it.
    void record(DrawCommand c, const PixelRect& extent);
    bool recordScaled(const Texture& texture, int mirror, uint64_t textureId, const SDL_Rect& src,
                      const SDL_Rect& dst, Color4B tint, bool blend);
    void composeFrame();
    void drawWhole();
    void drawRegion(const PixelRect& region);
    bool sameAsLast(size_t oldIndex, size_t newIndex) const;
    void execute(const DrawCommand& c, const PixelRect* within);
    bool blitOwn(const DrawCommand& c, const PixelRect& clip);
    void setClip(const PixelRect* clip);
    SDL_Texture* scaledTexture(const DrawCommand& c);
    void trimScaledCopies();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target, owned
    bool software_ = false;
    uint64_t id_;
    std::shared_ptr<Uploads> alive_;  // the uploads' weak pointers expire with us
    std::vector<PixelRect> clipStack_;

    bool retained_ = false;
    bool scaledCopies_ = false;
    bool ownBlits_ = false;
    int outW_ = 0, outH_ = 0;
    Color4B clear_;
    std::vector<DrawCommand> frame_, last_;
    std::vector<SDL_Vertex> vertices_, lastVertices_;
    std::vector<SDL_FPoint> points_, lastPoints_;
    bool haveLast_ = false;
    Color4B lastClear_;
    int lastW_ = 0, lastH_ = 0;
    DirtyRegion dirty_;
    std::vector<bool> oldMatched_, newMatched_;
    int64_t redrawn_ = 0;
    uint64_t frameNumber_ = 0;
    uint64_t drawnFrame_ = 0;  // the director's frame, which pictures are marked drawn in
    bool clipSet_ = false;
    PixelRect clipNow_;

    std::unordered_map<ScaledKey, ScaledEntry, ScaledKeyHash> scaled_;
    size_t scaledBytes_ = 0;
    size_t uploadedBytes_ = 0;  // this frame
};

}  // namespace engine
