#pragma once
// The SDL2 back end of Renderer: SDL_Renderer on a window, or SDL's software renderer
// drawing into a surface when there is no display (tests, benchmarks, screenshots).
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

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

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Texture* upload(const Texture& texture, int mirror);
    void applyClip();
    PixelRect boundsInPixels(const Rect& rect, const AffineTransform& world) const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target, owned
    bool software_ = false;
    uint64_t id_;
    std::shared_ptr<bool> alive_;
    std::vector<PixelRect> clipStack_;
};

}  // namespace engine
