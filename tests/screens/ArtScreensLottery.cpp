// Screenshots of the lottery wheel from the hub's button: idle with its free draw counting
// down, during the spin, and lit on the won slot before the prize flies to the bag.
#include <gtest/gtest.h>

#include "engine/ui/ClippingNode.h"
#include "src/game/activity/LotteryLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ShotFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::test::FakeServer;
using mora::test::Json;

class LotteryShots : public artshots::ShotFixture<mora::test::HubFixture> {
protected:
    mora::LotteryLayer* open() {
        Json role = baseRole();
        role["gem"] = 1280;
        enter(role);
        build();
        tapIn(hub.get(), "Lottery_Button");
        apply(Json::array({change("lottery", {{"freeNum", 1}, {"freeTime", 3725}})}),
              Json::array({FakeServer::event("Open_Luck_Award")}));
        return hubChild<mora::LotteryLayer>();
    }
};

TEST_F(LotteryShots, IdleSpinningAndLanded) {
    mora::LotteryLayer* wheel = open();
    ASSERT_TRUE(wheel);
    shot("240-lottery-idle");
    tapIn(wheel, "Draw_Button");
    apply(Json::array({change("lottery", {{"lotteryId", 7}}),
                       change("toolsMerge", Json::array({{{"toolsId", 1023}, {"quantity", 1}}}))}),
          Json::array({FakeServer::event("Get_Luck_Award"),
                       FakeServer::event("Get_Item_Msg", "1#1023|1")}));
    app.step(40);
    shot("241-lottery-spinning");
    // Lit once the arrow has come round three times and on to the won slot.
    auto* spotlight = engine::test::childOf<engine::ui::ClippingNode>(wheel);
    ASSERT_TRUE(spotlight);
    ASSERT_TRUE(app.runUntil([&] { return spotlight->isVisible(); }, 30));
    app.advance(0.5);
    shot("242-lottery-landed");
}

}  // namespace
