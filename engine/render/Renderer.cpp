/*
 * Runs one frame through the virtual beginFrame and endFrame, even for a null scene, and writes
 * the last finished frame's pixels as a PNG.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Node.h"
#include "engine/platform/ImageCodec.h"

namespace engine {

bool Renderer::saveScreenshot(const std::string& path) {
    Image img = readPixels();
    if (img.empty()) return false;
    return ImageCodec::savePng(img, path);
}

void Renderer::renderScene(Scene* scene, Color4B clear) {
    beginFrame(clear);
    if (scene) scene->visit(*this, AffineTransform::identity());
    endFrame();
}

}  // namespace engine
