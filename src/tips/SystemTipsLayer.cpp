/*
 * Registers each created layer as the current one and passes its messages to the base class with
 * fixed style numbers.
 */
#include "src/tips/SystemTipsLayer.h"

#include "src/tips/CurrentLayer.h"

namespace mora {

// Font size 20, white by default, and each new label pushes the older ones up by 20.
SystemTipsLayer::SystemTipsLayer() : LabelTipsLayer({20, engine::Color3B::white(), 20}) {}

engine::RefPtr<SystemTipsLayer> SystemTipsLayer::create() {
    engine::RefPtr<SystemTipsLayer> layer(new SystemTipsLayer());
    CurrentLayer<SystemTipsLayer>::slot() = layer.get();
    return layer;
}

engine::RefPtr<SystemTipsLayer> SystemTipsLayer::getInstance() {
    if (SystemTipsLayer* layer = CurrentLayer<SystemTipsLayer>::slot().get()) return layer;
    return create();
}

SystemTipsLayer* SystemTipsLayer::current() {
    return CurrentLayer<SystemTipsLayer>::onScreen();
}

void SystemTipsLayer::showTips(const std::string& msg, std::optional<engine::Color3B> color) {
    // No position selects the base class's default start and rise.
    showLabel(msg, color, std::nullopt);
}

}  // namespace mora
