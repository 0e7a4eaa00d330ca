#pragma once
// Shows its children only where the stencil node lies (or, inverted, only outside it).
// The stencil's box in this node's space is the mask: the renderer clips by rectangles,
// which covers the shapes the client masks with (panels, frames, guide holes).
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ClippingNode : public Node, public ClippingArea {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);
    ~ClippingNode() override;

    // The stencil is not drawn and not part of the tree; it is placed in this node's space.
    void setStencil(Node* stencil) { stencil_ = stencil; }
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // The mask in this node's space (empty without a stencil).
    Rect getMaskRect() const;

    bool clipContains(Vec2 worldPoint) const override;
    bool isClippingActive() const override { return stencil_ != nullptr; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
};

}  // namespace engine::ui
