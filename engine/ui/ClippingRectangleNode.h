/*
 * Keeps a region and a switch: visit and isClippingActive read the switch, while clipContains
 * tests the region alone, so whether clipping applies is a separate question for isClippingActive.
 */
#pragma once
// Draws and lets touches reach its children only inside a rectangle of its own space.
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ClippingRectangleNode : public Node, public ClippingArea {
public:
    static RefPtr<ClippingRectangleNode> create();
    static RefPtr<ClippingRectangleNode> create(const Rect& region);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    bool clipContains(Vec2 worldPoint) const override;
    bool isClippingActive() const override { return enabled_; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingRectangleNode() = default;

private:
    // Stays a default Rect until setClippingRegion or the second create fills it, although
    // clipping starts enabled.
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine::ui
