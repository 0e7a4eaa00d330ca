/*
 * Sets itself up as a swallowing widget over the visible area, whose hit test accepts every point,
 * and paints its dim colour there. A tap runs through the press handling of Widget and arrives in
 * onClicked.
 */
#include "engine/ui/TouchCover.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<TouchCover> TouchCover::create() {
    return RefPtr<TouchCover>(new TouchCover());
}

RefPtr<TouchCover> TouchCover::create(Color4B dim) {
    RefPtr<TouchCover> c(new TouchCover());
    c->setDimColor(dim);
    return c;
}

TouchCover::TouchCover() {
    setAnchorPoint(Vec2(0, 0));
    Director* d = Director::getInstance();
    setPosition(d->getVisibleOrigin());
    setContentSize(d->getVisibleSize());
    setTouchEnabled(true);
    setSwallowTouches(true);
}

bool TouchCover::hitTest(Vec2) const {
    return true;
}

void TouchCover::draw(Renderer& renderer, const AffineTransform& world) {
    if (dim_.a == 0) return;
    // Cover the visible area wherever the cover itself was placed.
    Director* d = Director::getInstance();
    Vec2 o = convertToNodeSpace(d->getVisibleOrigin());
    Size s = d->getVisibleSize();
    Color4B c = dim_;
    // The node's opacity scales the dim: alpha 200 at opacity 128 gives 100.
    c.a = static_cast<uint8_t>(c.a * getDisplayedOpacity() / 255);
    renderer.fillRect(Rect(o.x, o.y, s.width, s.height), world, c);
}

void TouchCover::onClicked() {
    if (!tap_) return;
    // A copy keeps the running function alive if the callback replaces tap_.
    auto cb = tap_;
    cb();
}

}  // namespace engine::ui
