#pragma once
// What nodes draw through. Coordinates handed in are node-local; `world` maps them to the
// design space (points, y up), and the renderer maps the design space onto its output
// through the view geometry that the resolution policy computed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/render/ViewGeometry.h"

namespace engine {

class Texture;
class Scene;
struct Image;

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;

    // Draws `region` of the texture (pixels, origin top left, the frame's unrotated size)
    // into the node-space rectangle `dest`. A rotated region is stored in the atlas turned
    // 90 degrees clockwise and occupies region.size swapped. The tint multiplies the texels,
    // its alpha is the opacity.
    virtual void drawTexture(const Texture& texture, const Rect& region, bool regionRotated,
                             const Rect& dest, const AffineTransform& world, Color4B tint,
                             bool flipX = false, bool flipY = false) = 0;
    virtual void fillRect(const Rect& rect, const AffineTransform& world, Color4B color) = 0;
    virtual void strokeRect(const Rect& rect, const AffineTransform& world, Color4B color) = 0;

    // Clipping in world (design) space; nested clips intersect. Rotated rects clip to their
    // bounding box.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // False while the current clip is empty, so a subtree can be skipped.
    virtual bool isClipVisible() const = 0;

    // Output size in pixels and the design-to-output mapping.
    virtual Size getOutputSize() const = 0;
    void setViewGeometry(const ViewGeometry& geometry) { geometry_ = geometry; }
    const ViewGeometry& getViewGeometry() const { return geometry_; }

    // Pixels of the last finished frame (RGBA, top row first).
    virtual Image readPixels() = 0;
    bool saveScreenshot(const std::string& path);

    // begin, visit the scene with the identity transform, end.
    void renderScene(Scene* scene, Color4B clear = Color4B(0, 0, 0, 255));

    // Counters for tests and benchmarks.
    uint64_t drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

protected:
    ViewGeometry geometry_;
    uint64_t drawCalls_ = 0;
};

}  // namespace engine
