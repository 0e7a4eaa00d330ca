#pragma once
// The platform loop: a window (or, without a display, an offscreen surface), input turned
// into touches, keys and text, and the director's frame run at its animation interval.
#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/render/ViewGeometry.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlRenderer;

struct ApplicationConfig {
    std::string title = "Mora";
    int width = 1152;  // window or surface, pixels
    int height = 768;
    Size designSize{1152, 768};
    ResolutionPolicy policy = ResolutionPolicy::NO_BORDER;
    // No window: SDL's software renderer into a surface (tests, benchmarks). A window that
    // cannot be opened (no display, the dummy video driver) falls back to this.
    bool headless = false;
};

class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();

    // Opens the window or surface and attaches the renderer to the director.
    bool init();
    // Runs frames until the director ends or the window is closed; returns the exit code.
    int run();
    // Handles pending input; false once the window has been closed.
    bool processEvents();
    // One frame of dt seconds (events are not read; see processEvents).
    void step(float dt);
    // Handles one SDL event (exposed so input conversion can be tested without a display).
    void handleEvent(const SDL_Event& event);

    // Headless: a new surface of that size; windowed: resizes the window.
    void setFrameSize(int width, int height);
    void setResolutionPolicy(Size design, ResolutionPolicy policy);
    const ViewGeometry& getGeometry() const { return geometry_; }
    // Window coordinates (points, y down) to design space (y up).
    Vec2 windowToDesign(float x, float y) const;

    SdlRenderer* getRenderer() const { return renderer_.get(); }
    bool isHeadless() const { return config_.headless; }

private:
    void applyGeometry();
    void attach();
    void detach();

    ApplicationConfig config_;
    ViewGeometry geometry_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool sdlStarted_ = false;
    bool mouseDown_ = false;
    bool closed_ = false;
};

}  // namespace engine
