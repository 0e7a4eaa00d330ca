/*
 * Clips by turning one node-space rectangle into world space for drawing, and by bringing the
 * point into node space for hit tests, so both follow the node's transform.
 */
#include "engine/ui/ClippingRectangleNode.h"

#include "engine/render/Renderer.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
    return RefPtr<ClippingRectangleNode>(new ClippingRectangleNode());
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& region) {
    RefPtr<ClippingRectangleNode> n(new ClippingRectangleNode());
    n->setClippingRegion(region);
    return n;
}

bool ClippingRectangleNode::clipContains(Vec2 worldPoint) const {
    return region_.contains(convertToNodeSpace(worldPoint));
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    // The clip must be in place before the children are visited, and it is popped even when
    // nothing is visible so that pushes and pops stay paired.
    renderer.pushClip(transformRect(world, region_));
    if (renderer.isClipVisible()) Node::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace engine::ui
