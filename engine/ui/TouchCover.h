#pragma once
// A full-screen layer that takes and swallows every touch while it is shown, so nothing
// below a modal dialog reacts. Put it first in the dialog; the dialog's own widgets sit
// above it and still get their touches. It may dim what lies below.
#include <functional>

#include "engine/ui/Widget.h"

namespace engine::ui {

class TouchCover : public Widget {
public:
    static RefPtr<TouchCover> create();
    static RefPtr<TouchCover> create(Color4B dim);

    void setDimColor(Color4B dim) { dim_ = dim; }
    Color4B getDimColor() const { return dim_; }
    // Called for a tap that lands on the cover itself (outside the dialog's widgets).
    void setTapCallback(std::function<void()> cb) { tap_ = std::move(cb); }
    bool hasTouchHandler() const override { return tap_ || Widget::hasTouchHandler(); }

    bool hitTest(Vec2 worldPoint) const override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    TouchCover();
    void onClicked() override;

private:
    Color4B dim_{0, 0, 0, 0};
    std::function<void()> tap_;
};

}  // namespace engine::ui
