#include "engine/ui/ClippingNode.h"

#include "engine/render/Renderer.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {
namespace {

// Far enough outside any screen to stand for "everything" around an inverted hole.
constexpr float kFar = 100000.f;

}  // namespace

RefPtr<ClippingNode> ClippingNode::create() {
    return RefPtr<ClippingNode>(new ClippingNode());
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> n(new ClippingNode());
    n->setStencil(stencil);
    return n;
}

ClippingNode::~ClippingNode() = default;

Rect ClippingNode::getMaskRect() const {
    return stencil_ ? stencil_->getBoundingBox() : Rect();
}

bool ClippingNode::clipContains(Vec2 worldPoint) const {
    if (!stencil_) return true;
    bool inside = getMaskRect().contains(convertToNodeSpace(worldPoint));
    return inverted_ ? !inside : inside;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    Rect hole = transformRect(world, getMaskRect());
    if (!inverted_) {
        renderer.pushClip(hole);
        if (renderer.isClipVisible()) Node::visit(renderer, parentTransform);
        renderer.popClip();
        return;
    }
    // Everything but the hole, as the four bands around it.
    const Rect bands[4] = {
        Rect(-kFar, -kFar, hole.minX() + kFar, 2 * kFar),
        Rect(hole.maxX(), -kFar, kFar - hole.maxX(), 2 * kFar),
        Rect(hole.minX(), -kFar, hole.size.width, hole.minY() + kFar),
        Rect(hole.minX(), hole.maxY(), hole.size.width, kFar - hole.maxY()),
    };
    for (const Rect& band : bands) {
        if (band.size.width <= 0 || band.size.height <= 0) continue;
        renderer.pushClip(band);
        if (renderer.isClipVisible()) Node::visit(renderer, parentTransform);
        renderer.popClip();
    }
}

}  // namespace engine::ui
