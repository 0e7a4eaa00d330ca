// Screenshots of recharging: the recharge screen's price grid under its VIP header, the VIP
// screen on the role's level and on a level above it, and the first-charge reward.
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/VipLayer.h"
#include "src/game/charge/test/ChargeFixture.h"
#include "src/game/firstcharge/FirstChargeLayer.h"
#include "tests/screens/ShotFixture.h"

namespace {

using mora::test::Json;

class ChargeShots : public artshots::ShotFixture<mora::test::ChargeFixture> {};

TEST_F(ChargeShots, Recharge) {
    enterWith({{"chargeDouble", 1}, {"vip", 3}, {"vipExp", 320}, {"gem", 4321}});
    // The hub's button hides while the first charge is on offer; the screen is what is shot.
    hub->addChild(mora::ChargeLayer::create());
    shot("260-recharge");
}

TEST_F(ChargeShots, VipOnItsLevelAndAbove) {
    enterWith({{"vip", 2}, {"vipExp", 120}, {"gem", 600}});
    mora::VipLayer* vip = open<mora::VipLayer>("VIP_Button");
    ASSERT_TRUE(vip);
    vipArrives(Json::array({0, 1}));
    shot("261-vip");
    auto* levels = vip->findDeep<engine::ui::ListView>("Vip_ListView");
    ASSERT_TRUE(levels && levels->getItems().size() > 6);
    tapNode(levels->getItems()[6].get());
    shot("262-vip-level-above");
}

TEST_F(ChargeShots, FirstChargeOnOffer) {
    enterWith({{"chargeDouble", 1}, {"chargeFirst", 0}});
    hub->addChild(mora::FirstChargeLayer::create());
    shot("263-first-charge");
}

TEST_F(ChargeShots, FirstChargeToClaim) {
    enterWith({{"chargeDouble", 0}, {"chargeFirst", 1}, {"vip", 1}});
    hub->addChild(mora::FirstChargeLayer::create());
    shot("264-first-charge-claim");
}

}  // namespace
