#include "engine/platform/Application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/TextInput.h"

namespace engine {

namespace {
constexpr int kBigBlock = 256 * 1024;
constexpr int kHeaps = 4;
}  // namespace

Application::Application(ApplicationConfig config) : config_(std::move(config)) {}

Application::~Application() {
    detach();
    TextInput::setFocusObserver(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(config_.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO);
}

bool Application::init() {
#ifdef __GLIBC__
    // Pictures are decoded, converted and dropped by the megabyte. Left to itself the
    // allocator raises its threshold for mapping big blocks on their own to the largest
    // block freed so far, and the next pictures then come from the heaps, where they leave
    // holes between long-lived small blocks that are never given back: a fixed threshold
    // keeps every big block in a mapping of its own, returned whole when it is freed.
    mallopt(M_MMAP_THRESHOLD, kBigBlock);
    // Every thread that allocates would get a heap of its own, up to eight per core: with
    // the embedded service's pools that is dozens of heaps, each holding its own free
    // pages, and their number creeps up through a session as idle threads get their first
    // work. The client's threads mostly wait; a few shared heaps serve them as well.
    mallopt(M_ARENA_MAX, kHeaps);
#endif
    if (!config_.headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("platform: no display (%s), running headless", SDL_GetError());
            config_.headless = true;
        } else if (const char* driver = SDL_GetCurrentVideoDriver();
                   driver && std::strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            config_.headless = true;
        } else {
            sdlStarted_ = true;
            window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, config_.width, config_.height,
                                       SDL_WINDOW_RESIZABLE);
            if (!window_) {
                log("platform: cannot open a window: %s", SDL_GetError());
                return false;
            }
            renderer_ = SdlRenderer::createForWindow(window_);
        }
    }
    if (config_.headless) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) sdlStarted_ = true;
        renderer_ = SdlRenderer::createHeadless(config_.width, config_.height);
    }
    if (!renderer_) return false;
    if (window_) {
        TextInput::setFocusObserver([](bool focus) {
            if (focus)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        });
        SDL_StopTextInput();
    }
    applyGeometry();
    attach();
    return true;
}

void Application::attach() {
    Director* d = Director::getInstance();
    d->setRenderer(renderer_.get());
    SdlRenderer* r = renderer_.get();
    d->setFrameRenderer([r](Scene* scene) { r->renderScene(scene); });
}

void Application::detach() {
    if (Director* d = Director::instanceIfAny()) {
        if (d->getRenderer() == renderer_.get()) {
            d->setRenderer(nullptr);
            d->setFrameRenderer(nullptr);
        }
    }
}

void Application::applyGeometry() {
    geometry_ =
        ViewGeometry::compute(renderer_->getOutputSize(), config_.designSize, config_.policy);
    renderer_->setViewGeometry(geometry_);
    Director::getInstance()->setFrameGeometry(geometry_.design, geometry_.visible,
                                              geometry_.origin);
}

void Application::setResolutionPolicy(Size design, ResolutionPolicy policy) {
    config_.designSize = design;
    config_.policy = policy;
    if (renderer_) applyGeometry();
}

void Application::setFrameSize(int width, int height) {
    config_.width = width;
    config_.height = height;
    if (!renderer_) return;
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
    } else {
        detach();
        renderer_ = SdlRenderer::createHeadless(width, height);
        if (!renderer_) return;
        attach();
    }
    applyGeometry();
}

Vec2 Application::windowToDesign(float x, float y) const {
    // Window points may differ from output pixels on high-density screens.
    float px = x, py = y;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            px = x * geometry_.frame.width / float(ww);
            py = y * geometry_.frame.height / float(wh);
        }
    }
    return geometry_.pixelToDesign(Vec2(px, py));
}

void Application::handleEvent(const SDL_Event& e) {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) applyGeometry();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            mouseDown_ = true;
            events.dispatchTouch(TouchPhase::Began, 0,
                                 windowToDesign(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
            events.dispatchTouch(TouchPhase::Moved, 0,
                                 windowToDesign(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ ||
                e.button.which == SDL_TOUCH_MOUSEID)
                break;
            mouseDown_ = false;
            events.dispatchTouch(TouchPhase::Ended, 0,
                                 windowToDesign(float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window; fingers count from 1 so
            // they never share an id with the mouse.
            int ww = config_.width, wh = config_.height;
            if (window_) SDL_GetWindowSize(window_, &ww, &wh);
            Vec2 p = windowToDesign(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
            int id = int(e.tfinger.fingerId % 1000) + 1;
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            events.dispatchTouch(phase, id, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool pressed = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (pressed && k == SDLK_BACKSPACE && TextInput::getFocus()) {
                TextInput::deleteBackward();
                break;
            }
            if (e.key.repeat) break;
            KeyCode code = (k == SDLK_ESCAPE || k == SDLK_AC_BACK)    ? KeyCode::Back
                           : k == SDLK_MENU                           ? KeyCode::Menu
                           : (k == SDLK_RETURN || k == SDLK_KP_ENTER) ? KeyCode::Enter
                                                                      : KeyCode::Other;
            events.dispatchKey(code, pressed);
            break;
        }
        case SDL_TEXTINPUT:
            TextInput::insertText(e.text.text);
            break;
        default:
            break;
    }
}

bool Application::processEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    return !closed_;
}

void Application::step(float dt) {
    Director::getInstance()->mainLoop(dt);
}

int Application::run() {
    if (!renderer_ && !init()) return 1;
    Director* d = Director::getInstance();
    const double freq = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (!d->isEnded()) {
        if (!processEvents()) {
            d->end();  // flushes the settings store
            break;
        }
        uint64_t now = SDL_GetPerformanceCounter();
        // A stall (debugger, suspended laptop) must not fast-forward every timer at once.
        double dt = std::min((now - last) / freq, 0.25);
        last = now;
        d->mainLoop(float(dt));
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        double wait = d->getAnimationInterval() - spent;
        if (wait > 0) SDL_Delay(uint32_t(wait * 1000));
    }
    return 0;
}

}  // namespace engine
