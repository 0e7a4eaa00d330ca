#pragma once
// Offscreen drawing for tests: a headless platform (SDL's software renderer into a surface)
// attached to the test's director, screenshots of a scene, pixel reads in design space,
// and the render caches emptied between tests.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"

namespace engine::test {

class HeadlessRender {
public:
    explicit HeadlessRender(int width = 1152, int height = 768,
                            ResolutionPolicy policy = ResolutionPolicy::NO_BORDER);
    ~HeadlessRender();
    HeadlessRender(const HeadlessRender&) = delete;
    HeadlessRender& operator=(const HeadlessRender&) = delete;

    Application& app() { return *app_; }
    Renderer& renderer();
    // Draws the scene (the running one when null) once and returns the frame.
    Image capture(Scene* scene = nullptr);
    // Colour of the last captured frame at a design-space point.
    Color4B pixelAt(Vec2 designPoint) const;
    const Image& lastFrame() const { return frame_; }
    bool savePng(const std::string& path) const;

    // Empties the texture, frame, bitmap-font and text caches (also run by every TestApp).
    static void resetCaches();
    // Puts the generated placeholder art on the search path (CTest names it).
    static void useGeneratedAssets();

private:
    std::unique_ptr<Application> app_;
    Image frame_;
};

}  // namespace engine::test
