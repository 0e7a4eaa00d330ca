// The two tripod buttons that open the melting tab: the hub's puts it on the hub, the battle
// layer's on the battle layer; its back button has the hub count its badges again and leaves
// the hub's own listeners alone.
#include <gtest/gtest.h>

#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using mora::test::HubFixture;

using TripodOpeners = HubFixture;

TEST_F(TripodOpeners, TheHubAndTheBattleLayerEachPutMeltingOnThemselves) {
    enter(baseRole());
    build();
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const size_t hubListeners = events.customListenerCount("Check_New_Tip");
    int recounts = 0;
    auto counter =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++recounts; });

    ASSERT_TRUE(app.tap("Tripod_Button"));
    app.step();
    mora::MeltingLayer* melting = childOf<mora::MeltingLayer>(hub.get());
    ASSERT_TRUE(melting);
    ASSERT_TRUE(app.tapIn(melting, "Back_Button"));
    app.step();
    EXPECT_FALSE(childOf<mora::MeltingLayer>(hub.get()));
    EXPECT_EQ(recounts, 1);
    events.removeListener(counter);
    EXPECT_EQ(events.customListenerCount("Check_New_Tip"), hubListeners);
    EXPECT_EQ(events.customListenerCount("Tripod_Update"), 0u);

    hub->showBattleLayer(0);
    mora::BattleLayer* battle = hub->battleLayer.get();
    ASSERT_TRUE(app.tapIn(battle, "Tripod_Button"));
    app.step();
    EXPECT_TRUE(childOf<mora::MeltingLayer>(battle));
    EXPECT_FALSE(childOf<mora::MeltingLayer>(hub.get()));
}

}  // namespace
