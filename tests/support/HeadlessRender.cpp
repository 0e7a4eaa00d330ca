/*
 * Boots an engine Application without a window and turns scenes into images that tests can
 * inspect. capture() draws one scene, reads the frame back and keeps it in frame_; pixelAt() and
 * savePng() work on that kept image, so a capture has to come first. The cache reset is handed to
 * TestApp during static initialisation, which is how it comes to run around tests that never touch
 * this class.
 */
#include "tests/support/HeadlessRender.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/BMFont.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "tests/support/TestApp.h"

namespace engine::test {

namespace {
// Every TestApp empties the render caches too, so no texture outlives its test.
const bool registered = [] {
    TestApp::addGlobalReset(&HeadlessRender::resetCaches);
    return true;
}();
}  // namespace

HeadlessRender::HeadlessRender(int width, int height, ResolutionPolicy policy) {
    (void)registered;
    ApplicationConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.policy = policy;
    cfg.headless = true;
    app_ = std::make_unique<Application>(cfg);
    app_->init();
}

HeadlessRender::~HeadlessRender() = default;

Renderer& HeadlessRender::renderer() {
    return *app_->getRenderer();
}

Image HeadlessRender::capture(Scene* scene) {
    if (!scene) scene = Director::getInstance()->getRunningScene();
    Renderer& r = renderer();
    r.renderScene(scene);
    frame_ = r.readPixels();
    return frame_;
}

Color4B HeadlessRender::pixelAt(Vec2 designPoint) const {
    // The point is converted to pixels first, and floor then picks the pixel containing it: 10.7
    // gives 10, and -0.2 gives -1 where a plain cast would give 0.
    Vec2 px = app_->getGeometry().designToPixel(designPoint);
    return frame_.at(int(std::floor(px.x)), int(std::floor(px.y)));
}

bool HeadlessRender::savePng(const std::string& path) const {
    return ImageCodec::savePng(frame_, path);
}

void HeadlessRender::resetCaches() {
    TextureCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    BMFont::clearCache();
    TextRenderer::clearCache();
}

void HeadlessRender::useGeneratedAssets() {
    const char* dir = std::getenv("MORA_GENERATED_RES");
    // An unset or empty variable falls back to MORA_BUILD_GENERATED.
    FileUtils::getInstance()->addSearchPath(dir && *dir ? dir : MORA_BUILD_GENERATED);
}

}  // namespace engine::test
