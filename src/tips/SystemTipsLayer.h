#pragma once
// Plain white (or coloured) one-line toasts at a fixed place, font size 20.
#include "src/tips/LabelTipsLayer.h"

namespace mora {

class SystemTipsLayer : public LabelTipsLayer {
public:
    static constexpr int kZOrder = 100;

    // A new layer, which becomes the current one.
    static engine::RefPtr<SystemTipsLayer> create();
    // The current layer, or a new one made current when there is none.
    static engine::RefPtr<SystemTipsLayer> getInstance();
    // The current layer while it is on the running scene; null otherwise.
    static SystemTipsLayer* current();

    void showTips(const std::string& msg, std::optional<engine::Color3B> color = std::nullopt);

protected:
    SystemTipsLayer();
};

}  // namespace mora
