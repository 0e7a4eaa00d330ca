#pragma once
// Floating attribute changes of the character screens, font size 25, blue unless coloured.
#include "src/tips/LabelTipsLayer.h"

namespace mora {

class AttributeTipsLayer : public LabelTipsLayer {
public:
    static constexpr int kZOrder = 101;

    // A new layer, which becomes the current one.
    static engine::RefPtr<AttributeTipsLayer> create();
    // The current layer, or a new one made current when there is none.
    static engine::RefPtr<AttributeTipsLayer> getInstance();
    // The current layer while it is on the running scene; null otherwise.
    static AttributeTipsLayer* current();

    // Given a position the float stays at its height; otherwise it rises from the centre.
    void showTips(const std::string& msg, std::optional<engine::Color3B> color = std::nullopt,
                  std::optional<engine::Vec2> pos = std::nullopt);

protected:
    AttributeTipsLayer();
};

}  // namespace mora
