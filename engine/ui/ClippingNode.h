#pragma once
// Shows its children only where the stencil node lies (or, inverted, only outside it).
// By default the stencil's box in this node's space is the mask: the renderer clips by
// rectangles, which covers the shapes the client masks with (panels, frames, guide holes).
// With an alpha threshold below 1 a sprite stencil masks by its picture instead: only its
// pixels whose alpha is above the threshold count, so a hole can have the shape of a frame.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/SpriteFrame.h"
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
    // 0 to 1 of full alpha; 1 (the default) masks by the box whatever the stencil shows.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The stencil's box in this node's space (empty without a stencil).
    Rect getMaskRect() const;

    bool clipContains(Vec2 worldPoint) const override;
    bool isClippingActive() const override { return stencil_ != nullptr; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    // Pixel rows of the stencil's frame that share their runs of passing pixels, top first.
    struct Band {
        int top = 0, bottom = 0;
        std::vector<std::pair<int, int>> runs;  // [first, past) columns
    };
    struct Shape {
        RefPtr<SpriteFrame> frame;
        uint8_t cut = 0;
        std::vector<Band> bands;
        int width = 0, height = 0;
    };

    // The hole and the pieces of it that pass (or, for outside, the pieces of the hole that
    // do not), in this node's space; false when the box alone is the mask.
    bool shapePieces(Rect& hole, std::vector<Rect>& inside, std::vector<Rect>& outside) const;
    const Shape* shapeOf(SpriteFrame* frame) const;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
    mutable Shape shape_;
};

}  // namespace engine::ui
