#pragma once
// The soul shop: trial draws for soul tokens and pray draws for gems, a preview of four soul
// kinds and of the two special soul items. A granted draw ("Buy_Soul") plays the pray
// animation, then opens the result panel with the family of the last accepted press; an
// answer that comes while the animation runs opens nothing more. The hub adds it.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

namespace mora {

class SoulShopLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulShopScene";
    // Presses closer than this in whole seconds to the last accepted one are dropped.
    static constexpr int64_t kPressGap = 2;
    static constexpr int kPrayFrames = 10;
    static constexpr float kPrayFrameDelay = 0.08f;

    static engine::RefPtr<SoulShopLayer> create();

    // Opens the result panel for getType on the shop.
    void showGetLayer();

    using EffectPlayer = std::function<void(std::string_view name)>;
    void setEffectPlayer(EffectPlayer player) { effectPlayer_ = std::move(player); }

    int64_t pressTime = 0;
    int getType = 1;
    // Held from its start until the shop closes.
    engine::RefPtr<engine::Action> sequenceAction;

protected:
    SoulShopLayer() = default;

private:
    void build();
    void showPreview();
    void showSpecials();
    void press(int buyType);
    void onBuySoul();
    void closeShop();

    engine::Sprite* effect_ = nullptr;
    EffectPlayer effectPlayer_;
};

}  // namespace mora
