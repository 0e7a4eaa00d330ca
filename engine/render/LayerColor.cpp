/*
 * Fills the node's content rectangle with its displayed colour and opacity. The colour given at
 * creation is split into the node's own colour and opacity, so later changes to these or to the
 * size show at the next draw.
 */
#include "engine/render/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    RefPtr<LayerColor> l(new LayerColor());
    l->setColor(Color3B(color.r, color.g, color.b));
    l->setOpacity(color.a);
    l->setContentSize(Size(width, height));
    return l;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& s = getContentSize();
    renderer.fillRect(Rect(0, 0, s.width, s.height), world,
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
