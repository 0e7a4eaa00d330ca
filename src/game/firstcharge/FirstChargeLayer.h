#pragma once
// The first-charge reward: its items, the way to recharge while the role has not recharged
// (chargeDouble) and the claim while the reward waits (chargeFirst). The flags are read once,
// when the screen is built. A claim that arrives ("Get_Item") puts the items obtained on the
// parent and closes the screen.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class FirstChargeLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/firstcharge/FirstChargeLayer";
    static constexpr const char* kReward = "2#101|1,5#833|1";

    static engine::RefPtr<FirstChargeLayer> create();

    // 10 from three entries on, else the one that centres n cells 86 wide in 320.
    static float leadingMargin(int counted);

private:
    FirstChargeLayer() = default;
    void createLayerMenu(const char* reward);
    void onGetItem();
    void toCharge();
};

}  // namespace mora
