/*
 * Keeps one current layer for attribute toasts and passes each message to the label drawing of its
 * base class. The slot is weak, so whoever receives a new layer must hold it until something else
 * owns it.
 */
#include "src/tips/AttributeTipsLayer.h"

#include "src/tips/CurrentLayer.h"

namespace mora {

AttributeTipsLayer::AttributeTipsLayer() : LabelTipsLayer({25, engine::Color3B(0, 0, 255), 25}) {}

engine::RefPtr<AttributeTipsLayer> AttributeTipsLayer::create() {
    engine::RefPtr<AttributeTipsLayer> layer(new AttributeTipsLayer());
    // Replaces whatever layer the slot named before, so later getInstance calls find this one.
    CurrentLayer<AttributeTipsLayer>::slot() = layer.get();
    return layer;
}

engine::RefPtr<AttributeTipsLayer> AttributeTipsLayer::getInstance() {
    if (AttributeTipsLayer* layer = CurrentLayer<AttributeTipsLayer>::slot().get()) return layer;
    return create();
}

AttributeTipsLayer* AttributeTipsLayer::current() {
    return CurrentLayer<AttributeTipsLayer>::onScreen();
}

void AttributeTipsLayer::showTips(const std::string& msg, std::optional<engine::Color3B> color,
                                  std::optional<engine::Vec2> pos) {
    showLabel(msg, color, pos);
}

}  // namespace mora
