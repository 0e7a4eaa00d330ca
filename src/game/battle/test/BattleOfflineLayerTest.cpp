// The offline summary: filled from the battle sentences whenever offline gains arrive,
// one line every 30 px from the top, replaced by the next summary, hidden on closing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ScrollView.h"
#include "src/game/battle/BattleOfflineLayer.h"
#include "tests/client/MapScreensFixture.h"

namespace battletest {
namespace {

using StrList = std::vector<std::string>;

// The summary layer is built once per test and fed through the fake server, so the checks cover
// the whole path from an answer to the lines on screen.
class BattleOfflineLayerTest : public MapScreensFixture {
protected:
    BattleOfflineLayerTest() {
        open();
        summary = mora::BattleOfflineLayer::create();
        host->addChild(summary.get());
        // Hidden at the start, so a visible summary later can only come from an arrival.
        summary->setVisible(false);
    }
    // Offline gains as the server sends them with a fight answer.
    void arrive(const Json& offline) {
        // Data and event travel in one answer; the step has to run before anything is checked.
        server.push(FS::answerOf({FS::change("offline", offline)}, {FS::event("OfflineData_Set")}));
        app.step();
    }
    // Joins the runs of a line into one string, so these checks see the wording but not the
    // colours or where the runs split.
    StrList shown() const {
        StrList out;
        for (const auto& line : summary->lines()) {
            std::string text;
            for (const auto& e : line->getElements()) text += e.text;
            out.push_back(text);
        }
        return out;
    }

    // Holds a reference of its own, so detaching the layer from its parent does not yet destroy
    // it.
    engine::RefPtr<mora::BattleOfflineLayer> summary;
};

TEST_F(BattleOfflineLayerTest, TheGainsOfTheTimeAwayAreListedFromTheTop) {
    apply({change("lastLoginMapId", 1)});
    // 3725 s is 3600 + 2 * 60 + 5, shown as 01:02:05. The colour counts start at quality 1, and a
    // count of 0 gets no line, so {3, 2, 0, 1, 0} gives white, green and purple.
    arrive({{"offlineTime", 3725},
            {"battleNumber", 120},
            {"level", 15},
            {"fallExperience", 5000},
            {"money", 900},
            {"fallItemNumber", 7},
            {"equipCountByColor", {3, 2, 0, 1, 0}},
            {"equipSellNumber", 4},
            {"equipSellPrice", 88}});
    ASSERT_TRUE(summary->isVisible());
    const std::string map = mora::GlobalData::getInstance()->getMapName(1).value();
    EXPECT_EQ(shown(), (StrList{"你在离线的 01:02:05 内", "你在地图" + map + "战斗了120次",
                                "等级提升到:15", "消灭怪物:120", "获得经验:5000", "获得金币:900",
                                "获得物品:7", "获得:白色装备 X3", "获得:绿色装备 X2",
                                "获得:紫色装备 X1", "其中，卖出装备:4", "卖出得到金币:88"}));
    // The handler's list was taken.
    EXPECT_TRUE(mora::battleHandler->getOfflineElementList().empty());

    engine::ui::ScrollView* scroll = summary->scrollView();
    const engine::Size inner = scroll->getInnerContainerSize();
    // 12 lines of 30 px, or the view's height when that is more.
    EXPECT_EQ(inner, engine::Size(804, std::max(12.f * 30, scroll->getContentSize().height)));
    for (size_t k = 0; k < summary->lines().size(); ++k) {
        SCOPED_TRACE(k);
        const auto& line = summary->lines()[k];
        EXPECT_EQ(line->getParent(), scroll->getInnerContainer());
        EXPECT_EQ(line->getAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_FLOAT_EQ(line->getPositionX(), 10);
        // The vertical anchor is the middle, so this measures to the line's centre: 20 px for the
        // first, 350 px for the twelfth, inside the 360 px they need.
        EXPECT_FLOAT_EQ(inner.height - line->getPositionY(), 20 + 30 * static_cast<float>(k));
    }
    EXPECT_FLOAT_EQ(scroll->getScrolledFromTop(), 0);
}

TEST_F(BattleOfflineLayerTest, ANewSummaryReplacesTheShownOneAndScrollsToTheTop) {
    // These figures make 14 lines, 420 px: the sell figures of 0 keep their lines.
    arrive({{"offlineTime", 60},
            {"battleNumber", 3},
            {"level", 2},
            {"fallExperience", 10},
            {"money", 5},
            {"fallItemNumber", 1},
            {"equipCountByColor", {1, 1, 1, 1, 1}},
            {"equipSellNumber", 0},
            {"equipSellPrice", 0}});
    // Without an overflow the jump below would move nothing and the final scroll check would prove
    // nothing.
    ASSERT_GT(summary->scrollView()->getMaxScrollFromTop(), 0);
    summary->scrollView()->jumpToBottom();
    ASSERT_GT(summary->scrollView()->getScrolledFromTop(), 0);

    arrive({{"offlineTime", 7200}});
    EXPECT_EQ(shown(), StrList{"你在离线的 02:00:00 内"});
    // Counts the container's children as well, since old lines could be gone from lines() and
    // still be attached.
    EXPECT_EQ(summary->scrollView()->getInnerContainer()->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(summary->scrollView()->getScrolledFromTop(), 0);
    EXPECT_TRUE(summary->isVisible());
}

TEST_F(BattleOfflineLayerTest, AnEmptySummaryStillShows) {
    arrive(Json::object());
    EXPECT_TRUE(summary->isVisible());
    EXPECT_TRUE(shown().empty());
}

TEST_F(BattleOfflineLayerTest, CloseTellsTheHubHidesAndKeepsListening) {
    int checks = 0;
    dispatcher().addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    arrive({{"battleNumber", 2}});
    tapIn(summary.get(), "Close_Button");
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(summary->isVisible());
    // Closing hides the layer but leaves it attached, which is why the next arrival can show it
    // again.
    EXPECT_EQ(summary->getParent(), host.get());

    arrive({{"battleNumber", 5}});
    EXPECT_TRUE(summary->isVisible());
    // No login map was applied here, and the line then names map 0.
    const std::string map = mora::GlobalData::getInstance()->getMapName(0).value();
    EXPECT_EQ(shown(), (StrList{"你在地图" + map + "战斗了5次", "消灭怪物:5"}));
}

TEST_F(BattleOfflineLayerTest, GoingAwayRemovesOnlyItsOwnListener) {
    // Counted while the summary is listening but before the test's own listener: one is added and
    // one goes, so the number must end where it began.
    const size_t before = dispatcher().customListenerCount("Text_Set");
    int others = 0;
    dispatcher().addCustomListener("Text_Set", [&](const engine::EventCustom&) { ++others; });
    summary->removeFromParent();
    // Drops the last reference held by the test, so the layer can really go.
    summary = nullptr;
    app.step();
    EXPECT_EQ(dispatcher().customListenerCount("Text_Set"), before);
    arrive({{"battleNumber", 2}});
    EXPECT_EQ(others, 1);
}

}  // namespace
}  // namespace battletest
