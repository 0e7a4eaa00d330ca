// Quick battle, opened from the battle layer: what it shows, the request it sends whatever
// the count, and leaving without sending.
#include <gtest/gtest.h>

#include "src/game/battle/QuickBattleLayer.h"
#include "tests/client/MapScreensFixture.h"

namespace battletest {
namespace {

class QuickBattleLayerTest : public MapScreensFixture {
protected:
    // Opens a battle layer only when none is held, so a test that needs another map or a new layer
    // must clear layer first. Returns null when the tap has brought up no quick battle.
    mora::QuickBattleLayer* openQuick(int map = 0) {
        if (!layer) open(map);
        tapIn(layer.get(), "Quick_Button");
        return childOf<mora::QuickBattleLayer>(layer.get());
    }
    // Writes each request as mapType:mapIndex, such as 0:2. An argument that was not sent reads as
    // -1, so it cannot pass for a real 0.
    std::vector<std::string> quickRequests() const {
        std::vector<std::string> out;
        for (const auto& r : server.requestsOf("setQuickBattle"))
            out.push_back(std::to_string(r.args.value("mapType", -1)) + ":" +
                          std::to_string(r.args.value("mapIndex", -1)));
        return out;
    }
};

TEST_F(QuickBattleLayerTest, ShowsTheVipLevelAndTheBattlesLeftAndEntersEvenWithNoneLeft) {
    struct Case {
        int vip, left;
        const char* vipText;
        const char* countText;
    };
    for (const Case& c : {Case{0, 0, "Vip0", "0次"}, Case{5, 3, "Vip5", "3次"}}) {
        SCOPED_TRACE(c.vipText);
        role({{"vip", c.vip}, {"quickBattleBuy", c.left}});
        // Forces openQuick to open a new battle layer, on map 2, after the role has been changed.
        layer = nullptr;
        mora::QuickBattleLayer* quick = openQuick(2);
        ASSERT_TRUE(quick);
        EXPECT_EQ(textIn(quick, "Vip_Text"), c.vipText);
        EXPECT_EQ(textIn(quick, "Count_Text"), c.countText);

        // Drops what was sent so far, the previous round's request included, so that exactly one
        // is expected after the tap.
        server.clearRequests();
        tapIn(quick, "Enter_Button");
        EXPECT_EQ(quickRequests(), std::vector<std::string>{"0:2"});
        app.step();
        EXPECT_EQ(childOf<mora::QuickBattleLayer>(layer.get()), nullptr);
        // Takes the old battle layer out before the next round opens another.
        layer->removeFromParent();
        app.step();
    }
}

TEST_F(QuickBattleLayerTest, BackAndCancelCloseWithoutAsking) {
    for (const char* button : {"Back_Button", "Cancel_Button"}) {
        SCOPED_TRACE(button);
        mora::QuickBattleLayer* quick = openQuick();
        ASSERT_TRUE(quick);
        tapIn(quick, button);
        app.step();
        EXPECT_EQ(childOf<mora::QuickBattleLayer>(layer.get()), nullptr);
    }
    // Nothing is cleared between the rounds, so this covers both buttons.
    EXPECT_TRUE(quickRequests().empty());
}

TEST_F(QuickBattleLayerTest, ARefusalShowsNoSummaryAndTheGainsOfAnAcceptedOneDo) {
    int texts = 0;
    dispatcher().addCustomListener("Text_Set", [&](const engine::EventCustom&) { ++texts; });
    role({{"quickBattleBuy", 0}});
    // The refusal carries an error event and no change of data, so the counter must stay at 0.
    server.answer("setQuickBattle", FS::answerOf({}, {FS::event("Error_Info", "3028")}));
    tapIn(openQuick(), "Enter_Button");
    app.step(2);
    EXPECT_EQ(texts, 0);

    role({{"quickBattleBuy", 1}});
    server.answer(
        "setQuickBattle",
        FS::answerOf({FS::change("offline", {{"offlineTime", 7200}, {"battleNumber", 40}}),
                      FS::change("roleMerge", {{"quickBattleBuy", 0}})},
                     {FS::event("OfflineData_Set"), FS::event("Update_Main")}));
    tapIn(openQuick(), "Enter_Button");
    app.step(2);
    // The counter is not reset after the refusal, so 1 means that the accepted request alone
    // raised the event, and only once.
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getQuickBattleBuy(), 0);
}

}  // namespace
}  // namespace battletest
