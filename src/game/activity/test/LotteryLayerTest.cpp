// The lottery wheel: the hub's way in, the prize boxes and their cards, the counters and the
// countdown, the draw's spin, landing and flight on the fake clock, a draw at a time, won
// slots the wheel has no box for, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchCover.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/LotteryLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::LotteryLayer;
using mora::test::FakeServer;
using mora::test::HubFixture;
using mora::test::Json;
using Texts = std::vector<std::string>;

// Tolerance for degrees and positions that come out of float trigonometry.
constexpr float kNear = 0.01f;

// Runs the wheel on the fake clock. step() moves by frames, where each arrow move has to be seen,
// and advance() by seconds, for the countdown and the flight. The server's part is played by
// counters() and won(), which change the state and send the matching events in one answer.
class LotteryLayerTest : public HubFixture {
protected:
    // The hub and the wheel as its button opens it; rows: a lottery table to read instead
    // of the shipped one.
    LotteryLayer* open(const char* rows = nullptr) {
        // The temporary folder comes first in the search path and res/ second, so only
        // lottery.json is replaced and other files still come from the shipped set. The stream is
        // a temporary, closed at the end of its statement, so the table is complete before the hub
        // is entered.
        if (rows) {
            std::filesystem::create_directories(app.tempDir() + "/res/config");
            std::ofstream(app.tempDir() + "/res/config/lottery.json") << rows;
            engine::FileUtils::getInstance()->setSearchPaths({app.tempDir() + "/", "res/"});
        }
        enter(baseRole());
        build();
        server.clearRequests();
        // The wheel is opened through the hub's own button, after the requests were cleared, so
        // its first request is counted.
        EXPECT_TRUE(app.tap("Lottery_Button"));
        app.step();
        return screen();
    }
    LotteryLayer* screen() const { return hubChild<LotteryLayer>(); }
    engine::Node* box(int slot) const {
        return screen()->findDeep("Item_Box_" + std::to_string(slot));
    }
    // The prize layout in a box; null for an empty box.
    engine::Node* item(int slot) const {
        // A box without a prize has no LotteryItemNode child, so null here means empty as well as
        // missing.
        engine::Node* b = box(slot);
        return b ? b->getChildByName("LotteryItemNode") : nullptr;
    }
    bool toastShown(const std::string& text) const {
        const Texts shown = toasts();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    engine::Sprite* arrow() const { return screen()->findDeep<engine::Sprite>("Arrow_Sprite"); }
    engine::Vec2 drawPos() const { return screen()->findDeep("Draw_Button")->getPosition(); }
    engine::ui::Text* label(const char* name) const {
        return screen()->findDeep<engine::ui::Text>(name);
    }
    // Finds the first direct child of the given type, or null; the cover, the spotlight and the
    // tip cards are told apart by type, not by name.
    template <class T>
    T* child() const {
        for (const auto& c : screen()->getChildren())
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    bool covered() const { return child<engine::ui::TouchCover>()->isVisible(); }
    engine::ui::ClippingNode* spotlight() const { return child<engine::ui::ClippingNode>(); }
    size_t sent(const std::string& op) const { return server.requestsOf(op).size(); }

    // freeNum goes to the count label; freeTime is the countdown in seconds.
    void counters(int freeNum, int freeTime) {
        apply(Json::array({change("lottery", {{"freeNum", freeNum}, {"freeTime", freeTime}})}),
              Json::array({FakeServer::event("Open_Luck_Award")}));
    }
    // The draw's answer: the won slot, the stack the prize grew, then the prize's entry.
    void won(int slot, const std::string& prize, Json stack = Json()) {
        // The slot is part of the changes, and the two events follow in a fixed order: the draw's
        // result, then the prize's message. Without a stack the bag is left alone.
        Json changes = Json::array({change("lottery", {{"lotteryId", slot}})});
        if (!stack.is_null()) changes.push_back(change("toolsMerge", Json::array({stack})));
        apply(changes,
              Json::array(
                  {FakeServer::event("Get_Luck_Award"), FakeServer::event("Get_Item_Msg", prize)}));
    }

    // Steps frames until the spotlight is lit, recording each slot the arrow moved to and
    // checking that it stands where that slot's geometry puts it.
    std::vector<int> stepsUntilReveal() {
        std::vector<int> steps;
        // The starting slot itself is not recorded; a draw from slot 1 therefore begins its list
        // with 2.
        int last = screen()->callBackIndex();
        // The limit of 300 frames ends the loop when the spotlight never lights, so a broken draw
        // fails on its list instead of hanging.
        for (int frame = 0; frame < 30 * 10 && !spotlight()->isVisible(); ++frame) {
            app.step();
            const int now = screen()->callBackIndex();
            // Moves are noticed by comparing frames, so the expected lists hold only while the
            // arrow moves at most one slot per frame.
            if (now == last) continue;
            steps.push_back(now);
            last = now;
            const auto& pos = screen()->relativePos(now);
            EXPECT_NEAR(arrow()->getRotation(), pos.angel, kNear) << now;
            EXPECT_NEAR(arrow()->getPosition().x, drawPos().x + pos.arrowX, kNear) << now;
            EXPECT_NEAR(arrow()->getPosition().y, drawPos().y + pos.arrowY, kNear) << now;
        }
        return steps;
    }
    // Lists count slots clockwise, wrapping with slot % 12 + 1: after 12 comes 12 % 12 + 1 = 1, so
    // cycle(12) runs from 2 to 12 and ends on 1.
    static std::vector<int> cycle(int count, int from = 2) {
        std::vector<int> out;
        for (int i = 0, slot = from; i < count; ++i, slot = slot % 12 + 1) out.push_back(slot);
        return out;
    }
    // The resting place: no rotation, and 59.5 straight above the draw button.
    void expectArrowOnSlotOne() const {
        EXPECT_EQ(screen()->callBackIndex(), 1);
        EXPECT_NEAR(arrow()->getRotation(), 0, kNear);
        EXPECT_NEAR(arrow()->getPosition().x, drawPos().x, kNear);
        EXPECT_NEAR(arrow()->getPosition().y, drawPos().y + 59.5f, kNear);
    }
};

// Eleven rows: a soul, a special, a tools and an equipment prize first.
constexpr const char* kElevenRows = R"([
  {"id": 1, "award": "5#801|1"}, {"id": 2, "award": "4#1|50"}, {"id": 3, "award": "1#1020|5"},
  {"id": 4, "award": "2#2211|1,1#1020|9"}, {"id": 5, "award": "1#1021|2"},
  {"id": 6, "award": "1#1022|2"}, {"id": 7, "award": "1#1023|1"}, {"id": 8, "award": "1#1026|1"},
  {"id": 9, "award": "1#1028|3"}, {"id": 10, "award": "4#2|100000"}, {"id": 11, "award": ""}
])";

TEST_F(LotteryLayerTest, TheHubsButtonOpensTheWheelAndAsksForTheCounters) {
    ASSERT_TRUE(open());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(sent("openLuckAward"), 1u);
    EXPECT_FALSE(covered());
    EXPECT_FALSE(spotlight()->isVisible());
    // An inverted clip draws where its stencil is not, which leaves a hole at the stencil; the
    // draw test checks that the stencil sits on the won box.
    EXPECT_TRUE(spotlight()->isInverted());
    EXPECT_EQ(spotlight()->getAlphaThreshold(), 0.f);
    // The shipped table: slot 3 is five strengthen stones, slot 1 fifty gems.
    const engine::Node* third = item(3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getPosition(), engine::Vec2(5, 5));
    EXPECT_EQ(third->findDeep<engine::Sprite>("Item_Sprite")->getDisplayFrameName(), "1020.png");
    EXPECT_EQ(third->findDeep<engine::ui::Text>("Number_Label")->getString(), "5");
    EXPECT_EQ(item(1)->findDeep<engine::Sprite>("Item_Sprite")->getDisplayFrameName(), "1.png");
    EXPECT_EQ(item(1)->findDeep<engine::ui::Text>("Number_Label")->getString(), "50");
    for (int slot = 1; slot <= 12; ++slot) EXPECT_TRUE(item(slot)) << slot;
    expectArrowOnSlotOne();
    // Every shipped slot's prize is an item the client knows: gems, gold or a catalogued tool.
    const auto& rows = mora::activityHandler.get()->getLotteryList();
    ASSERT_EQ(rows.size(), 12u);
    const mora::GlobalData* store = mora::GlobalData::getInstance();
    for (const auto& row : rows) {
        // front() on an empty list is undefined, so the emptiness check must be an ASSERT that
        // stops the test. Only a row's first award is looked at, the one that also decides what
        // its box opens.
        ASSERT_FALSE(row.awardList.empty()) << row.id;
        const mora::AwardItem& first = row.awardList.front();
        EXPECT_GT(first.itemCount, 0) << row.id;
        if (first.itemType == mora::ItemType::Special) {
            EXPECT_TRUE(first.itemId == mora::ItemId::Gem || first.itemId == mora::ItemId::Gold);
        } else {
            EXPECT_EQ(first.itemType, mora::ItemType::Tools) << row.id;
            EXPECT_TRUE(store->getToolsItemInXml(first.itemId)) << row.id;
        }
    }
    ASSERT_TRUE(app.tapIn(screen(), "Close_Button"));
    app.step();
    EXPECT_EQ(screen(), nullptr);
    // Still the one request from opening: closing sends nothing.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(LotteryLayerTest, EverySlotLiesOnTheDrawButtonsCircleClockwiseFromTheTop) {
    for (int slot = 1; slot <= 12; ++slot) {
        // The angle is 30 degrees per slot, clockwise from the top, so x follows the sine and y
        // the cosine. Slot 8 stands at 210 degrees: 59.5 * -0.5 = -29.75 and 59.5 * -0.866 =
        // -51.53.
        const auto pos = LotteryLayer::slotGeometry(slot);
        EXPECT_EQ(pos.angel, 30.f * (slot - 1));
        EXPECT_NEAR(std::hypot(pos.arrowX, pos.arrowY), 59.5f, 1e-4f) << slot;
    }
    const auto eighth = LotteryLayer::slotGeometry(8);
    EXPECT_NEAR(eighth.arrowX, -29.75f, 1e-4f);
    EXPECT_NEAR(eighth.arrowY, -51.53f, 0.005f);
    const auto fourth = LotteryLayer::slotGeometry(4);
    EXPECT_EQ(fourth.arrowX, 59.5f);
    EXPECT_NEAR(fourth.arrowY, 0.f, 1e-5f);
}

TEST_F(LotteryLayerTest, TheCountdownShowsAtOnceThenEachTickDrawsAndLowers) {
    // Each tick draws the remaining time and then lowers it, so the starting value is seen twice.
    // From 2: shown at once, tick one draws 2, tick two draws 1, tick three finds 0 and shows the
    // closed text. Hours are not folded into days, hence 25:00:00.
    struct Case {
        int freeTime;
        Texts shown;  // at once, then after each second
    } cases[] = {
        {3661, {"01:01:01", "01:01:01", "01:01:00", "01:00:59"}},
        {25 * 3600, {"25:00:00", "25:00:00", "24:59:59"}},
        {2, {"00:00:02", "00:00:02", "00:00:01", "未开启", "未开启"}},
        {0, {"未开启", "未开启"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeTime);
        counters(c.freeTime == 0 ? 0 : 1, c.freeTime);
        EXPECT_EQ(label("Count_Label")->getString(), c.freeTime == 0 ? "0次" : "1次");
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(label("Time_Label")->getString(), c.shown[i]) << i;
            const bool closed = c.shown[i] == "未开启";
            EXPECT_EQ(
                label("Time_Label")->getTextColor(),
                closed ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(255, 255, 255, 255));
            // The extra 0.05 s puts every later check just after a tick instead of exactly on it.
            app.advance(i == 0 ? 1.05 : 1.0);
        }
    }
}

TEST_F(LotteryLayerTest, ANewCountReplacesTheRunningCountdown) {
    open();
    counters(1, 100);
    app.advance(0.5);
    // The new count arrives half a second into the old one. Were the old timer still running, it
    // would tick first and lower 2 to 1, and the check after 1.05 s would read 00:00:01.
    counters(0, 2);
    EXPECT_EQ(label("Count_Label")->getString(), "0次");
    // One timer: one second lowers by one, not by two.
    app.advance(1.05);
    EXPECT_EQ(label("Time_Label")->getString(), "00:00:02");
    app.advance(1.0);
    EXPECT_EQ(label("Time_Label")->getString(), "00:00:01");
    // Zero closes the countdown, and three more seconds must not let an earlier timer write over
    // the text.
    counters(0, 0);
    app.advance(3.0);
    EXPECT_EQ(label("Time_Label")->getString(), "未开启");
}

TEST_F(LotteryLayerTest, ADrawSpinsThreeTurnsLandsOnTheWonSlotAndFliesThePrizeToTheBag) {
    // landing is the number of steps after the three full turns. 36 steps bring the arrow back to
    // slot 1, then slot 2 needs 1 step and slot 12 needs 11. Slot 1 takes a whole turn of 12
    // rather than none.
    struct Case {
        int slot;
        size_t landing;
        int toolsId, count;
        const char* toast;
    } cases[] = {{2, 1, 1020, 5, "获得黑铁矿石*5"},
                 {1, 12, 1021, 2, "获得天工神石*2"},
                 {12, 11, 1024, 5, "获得技能丹*5"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        server.clearRequests();
        ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
        EXPECT_EQ(sent("getLuckAward"), 1u);
        // The prize string is kind#id|count, here kind 1 for a tool. The stack carries the same id
        // and count, so the bag and the message agree.
        won(c.slot, "1#" + std::to_string(c.toolsId) + "|" + std::to_string(c.count),
            {{"toolsId", c.toolsId}, {"quantity", c.count}});
        EXPECT_TRUE(covered());
        // Both parts start at slot 2 because each begins with the arrow on slot 1.
        std::vector<int> expected = cycle(36);
        const std::vector<int> landing = cycle(static_cast<int>(c.landing));
        expected.insert(expected.end(), landing.begin(), landing.end());
        EXPECT_EQ(stepsUntilReveal(), expected);
        EXPECT_EQ(screen()->callBackIndex(), c.slot);

        // The box lit, its item hidden and a copy 30 left and 30 down of the box.
        const auto& pos = screen()->relativePos(c.slot);
        EXPECT_EQ(spotlight()->getStencil()->getPosition(), engine::Vec2(pos.x, pos.y));
        EXPECT_FALSE(item(c.slot)->isVisible());
        // The copy has the same name as the layouts inside the boxes but hangs on the screen
        // itself, which is how it is told from the hidden original.
        engine::Node* copy = screen()->getChildByName("LotteryItemNode");
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getPosition(), engine::Vec2(pos.x - 30, pos.y - 30));
        // Touches go nowhere meanwhile.
        app.tapIn(screen(), "Close_Button");
        ASSERT_TRUE(screen());
        // From the reveal on, the copy rests for at least 0.9 s, has moved by 2.4 s, and lands
        // before 2.6 s. The toast and the new request for the counters are held back until that
        // landing, although the item message came with the answer.
        app.advance(0.9);
        EXPECT_EQ(copy->getPosition(), engine::Vec2(pos.x - 30, pos.y - 30));
        app.advance(1.5);
        EXPECT_NE(copy->getPosition(), engine::Vec2(pos.x - 30, pos.y - 30));
        EXPECT_FALSE(toastShown(c.toast));
        EXPECT_EQ(sent("openLuckAward"), 0u);
        app.advance(0.2);
        EXPECT_TRUE(toastShown(c.toast));
        EXPECT_TRUE(item(c.slot)->isVisible());
        EXPECT_FALSE(spotlight()->isVisible());
        EXPECT_FALSE(covered());
        expectArrowOnSlotOne();
        EXPECT_EQ(sent("openLuckAward"), 1u);
        ASSERT_TRUE(screen());
        // The copy may still be a child in the frame it lands; one more frame must have removed
        // it.
        app.step();
        EXPECT_FALSE(screen()->getChildByName("LotteryItemNode"));
    }
    // The next draw's first step moves the arrow to slot 2.
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    won(5, "1#1020|5");
    app.step(2);
    EXPECT_EQ(screen()->callBackIndex(), 2);
}

TEST_F(LotteryLayerTest, AReleaseWaitsForItsAnswerOrThreeSeconds) {
    open();
    server.clearRequests();
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    // The second tap reaches the button but sends nothing while the first request is unanswered.
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    EXPECT_EQ(sent("getLuckAward"), 1u);
    // A refusal brings no answer: after three seconds Draw sends again.
    app.advance(2.9);
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    EXPECT_EQ(sent("getLuckAward"), 1u);
    // 3.1 s after the first release. The tap at 2.9 s did not restart the wait, or this one would
    // be refused too.
    app.advance(0.2);
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    EXPECT_EQ(sent("getLuckAward"), 2u);
    // The answer starts the spin; a second answer while the arrow moves is not played, and
    // the landing goes to the slot the handler holds by then.
    won(3, "1#1020|5");
    // Cleared so that the line found next can only come from the second answer.
    app.logs().clear();
    won(7, "1#1020|5");
    EXPECT_TRUE(app.logs().contains("not played"));
    std::vector<int> expected = cycle(36);
    // The second answer starts no spin but has replaced the won slot, so the arrow goes 6 steps
    // past slot 1 and stops on 7, not on 3.
    const std::vector<int> landing = cycle(6);
    expected.insert(expected.end(), landing.begin(), landing.end());
    EXPECT_EQ(stepsUntilReveal(), expected);
}

TEST_F(LotteryLayerTest, WonSlotsWithoutABoxAreNotPlayedAndTheCountersAreAskedAgain) {
    open(kElevenRows);
    // Box 12 lies past the table, box 11's row has no award: both empty and deaf.
    EXPECT_FALSE(item(12));
    EXPECT_FALSE(item(11));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(box(12))->isTouchEnabled());
    // The two kinds of slot without a prize box: 0, 13 and -1 lie outside 1 to 12, while 11 and 12
    // exist but are empty in this table.
    for (int slot : {0, 13, -1, 11, 12}) {
        SCOPED_TRACE(slot);
        server.clearRequests();
        app.logs().clear();
        ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
        won(slot, "1#1020|5");
        EXPECT_FALSE(covered());
        EXPECT_TRUE(app.logs().contains("not played"));
        // With no flight to wait for, the counters are asked for at once.
        EXPECT_EQ(sent("openLuckAward"), 1u);
        // Five seconds in which a spin started by mistake would have moved the arrow or a held
        // toast come out.
        app.advance(5.0);
        expectArrowOnSlotOne();
        EXPECT_TRUE(toasts().empty());
    }
    // Slot 10 still plays; an empty prize flies without a toast.
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    won(10, "");
    // Three turns of 12 and then 9 steps, from slot 1 to slot 10.
    EXPECT_EQ(stepsUntilReveal().size(), 36u + 9u);
    app.advance(2.6);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(covered());
}

TEST_F(LotteryLayerTest, ToolsAndEquipmentBoxesOpenTheirCardsOtherKindsNothing) {
    open(kElevenRows);
    // The kind before the # decides: 1 opens the tools card, 2 the equipment card, 5 and 4
    // nothing. Slot 4 lists a tool as its second award and still opens only the equipment card, so
    // the first award alone counts.
    struct Case {
        int slot;
        bool tools, equip;
    } cases[] = {{1, false, false}, {2, false, false}, {3, true, false}, {4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        ASSERT_TRUE(app.tap(box(c.slot)->getName()));
        app.step();
        auto* tools = child<mora::ToolsTipsLayer>();
        auto* equip = child<mora::ArtifactTipsLayer>();
        EXPECT_EQ(tools != nullptr, c.tools);
        EXPECT_EQ(equip != nullptr, c.equip);
        // Closed before the next tap, as child() would otherwise find this card again and blame it
        // on the next slot.
        if (tools) tools->close();
        if (equip) equip->close();
        app.step();
    }
}

TEST_F(LotteryLayerTest, ClosingMidSpinStopsEverythingAndTellsNoOne) {
    open();
    // The countdown and the spin are both running when the wheel is closed, so both have something
    // to stop.
    counters(1, 100);
    int checks = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    ASSERT_TRUE(app.tapIn(screen(), "Draw_Button"));
    won(4, "1#1020|5");
    app.advance(0.5);
    screen()->clear();
    app.step();
    EXPECT_EQ(screen(), nullptr);
    // Cleared after the wheel is gone, so a request counted at the end can only have been sent
    // after closing.
    server.clearRequests();
    app.advance(8.0);
    // Answers that arrive late: the state still changes, but no wheel is there to start a
    // countdown, play the draw or show the prize.
    counters(1, 50);
    won(4, "1#1020|5");
    app.advance(8.0);
    EXPECT_EQ(sent("openLuckAward") + sent("getLuckAward"), 0u);
    EXPECT_TRUE(toasts().empty());
    // Counts from before the draw to the end, so neither the closing nor the late answers may send
    // Check_New_Tip.
    EXPECT_EQ(checks, 0);
}

}  // namespace
