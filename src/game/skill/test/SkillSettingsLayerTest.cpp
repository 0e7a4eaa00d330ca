// The battle order screen through real touches: its rows, the four slots, choosing, reset,
// sending, an outside refresh and its exits.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "src/game/skill/test/SkillScreensFixture.h"

namespace skilltest {
namespace {

using Events = std::vector<std::string>;
using Ids = std::vector<int>;

// Line 1 at the top, line 2 not learned, lines 3 to 5 learned, the passive learned.
const char* kLearned = R"([{"skillId":300021,"exp":0},{"skillId":300202,"exp":5},
    {"skillId":300301,"exp":0},{"skillId":300401,"exp":0},{"skillId":360001,"exp":0}])";
// The same with line 2 learned too: five active skills.
const char* kFiveActive = R"([{"skillId":300021,"exp":0},{"skillId":300101,"exp":0},
    {"skillId":300202,"exp":5},{"skillId":300301,"exp":0},{"skillId":300401,"exp":0},
    {"skillId":360001,"exp":0}])";

// Each test opens the order screen on a JSON list of learned skills, drives it with taps, and
// compares the slot texts, the screen's own lists and the request the fake server caught. slots()
// and tags() flatten widgets into plain vectors, so one comparison covers positions as well as
// contents. The skill handler is made before the screen opens, and a stored order is applied
// before the handler is made. The tests keep two states apart: the choice on screen, which taps
// change at once, and the confirmed order in the handler, which changes after the server's answer.
class BattleOrder : public SkillScreens {
protected:
    // Slot texts, "" for a hidden slot.
    static std::vector<std::string> slots(mora::SkillSettingsLayer* order) {
        std::vector<std::string> out;
        for (int slot = 0; slot < mora::SkillSettingsLayer::kSlots; ++slot) {
            const std::string n = std::to_string(slot);
            const bool icon = shown(order, "Skill" + n + "_Sprite");
            const bool name = shown(order, "Name" + n + "_Label");
            // Picture and name of a slot have to appear and vanish together; the slot number is
            // printed when they disagree.
            EXPECT_EQ(icon, name) << slot;
            out.push_back(name ? text(order, "Name" + n + "_Label") : "");
        }
        return out;
    }
    static std::vector<int> tags(engine::ui::ListView* list) {
        std::vector<int> out;
        for (const auto& item : list->getItems()) out.push_back(item->getTag());
        return out;
    }
};

TEST_F(BattleOrder, ListsTheLearnedActiveSkillsTaggedByTheirPlace) {
    makeSkillHandler();
    mora::SkillSettingsLayer* order = openOrder(Json::parse(kLearned));
    ASSERT_TRUE(order);
    auto* list = order->skillList();
    // Not learned (2) and passive (6): no rows.
    EXPECT_EQ(tags(list), (std::vector<int>{1, 3, 4, 5}));
    // 300021 is the top level of its line, so 神级 replaces the level number. 300202 is level 2, yet
    // its picture is 300201.png, the id of the line's first level.
    EXPECT_EQ(text(row(list, 1), "Name_Label"), "基础剑术");
    EXPECT_EQ(text(row(list, 1), "Region_Label"), "神级 法力:31");
    EXPECT_EQ(text(row(list, 3), "Region_Label"), "等级: 2 法力:12");
    EXPECT_EQ(frameOf(row(list, 3), "Skill_Sprite"), "300201.png");
    EXPECT_EQ(order->skillIconList.size(), 4u);
    EXPECT_EQ(order->skillNameList.size(), 4u);
    // No order stored: every slot hidden.
    EXPECT_EQ(slots(order), (std::vector<std::string>{"", "", "", ""}));

    // Rows are tapped by tag, not by index: tag 3 is the second row. Slots fill in the order of
    // the taps, so it lands in slot 1.
    tapRow(list, 1);
    tapRow(list, 3);
    EXPECT_EQ(slots(order), (std::vector<std::string>{"基础剑术", "刺杀剑术Lv2", "", ""}));
    EXPECT_EQ(frameOf(order, "Skill0_Sprite"), "300001.png");
    // Choosing stays on the screen; a request goes out only with the Enter button.
    EXPECT_EQ(server.lastRequest("setSkillUse"), nullptr);
}

TEST_F(BattleOrder, LevelTwentyAndTheTopLevelInListAndSlot) {
    makeSkillHandler();
    // Two neighbouring ids on either side of the top level: 300020 shows its number in list and
    // slot, while 300021 shows 神级 in the list and the bare name in the slot.
    struct Case {
        int id;
        const char *listText, *slotText;
    } cases[] = {
        {300020, "等级: 20 法力:30", "基础剑术Lv20"},
        {300021, "神级 法力:31", "基础剑术"},
    };
    for (const auto& c : cases) {
        mora::SkillSettingsLayer* order = openOrder(Json::array({{{"skillId", c.id}, {"exp", 0}}}));
        ASSERT_TRUE(order);
        EXPECT_EQ(text(row(order->skillList(), 1), "Region_Label"), c.listText);
        tapRow(order->skillList(), 1);
        EXPECT_EQ(slots(order)[0], c.slotText);
        // The screen is closed and a step run before the next case, so that openOrder() starts
        // from the opener without the previous screen.
        app.tapIn(order, "Back_Button");
        app.step();
    }
}

TEST_F(BattleOrder, ChoosesUpToFourOnceEachSendsAndResets) {
    makeSkillHandler();
    mora::SkillSettingsLayer* order = openOrder(Json::parse(kFiveActive));
    ASSERT_TRUE(order);
    auto* list = order->skillList();
    for (int tag : {1, 3, 4}) tapRow(list, tag);
    app.tapIn(order, "Enter_Button");
    // The request carries one id per slot, filled up with 0: three choices give three ids and a
    // single 0. The screen's own list holds no filler, hence its size of 3.
    EXPECT_EQ(sentOrder(), (Ids{300021, 300202, 300301, 0}));
    EXPECT_EQ(order->skillOrderList.size(), 3u);
    // The answer echoes the four numbers. The handler drops the 0 again, so its confirmed order
    // has 3 entries.
    push({FakeServer::change("settingSkills", Json::array({300021, 300202, 300301, 0}))},
         {FakeServer::event("Skill_Use")});
    EXPECT_EQ(toasts(), Events{"设置成功"});
    EXPECT_EQ(mora::skillHandler->getSkillOrderList().size(), 3u);

    // A held skill changes nothing; the fourth fills the last slot; a fifth changes nothing.
    const auto three = slots(order);
    tapRow(list, 3);
    EXPECT_EQ(slots(order), three);
    tapRow(list, 2);
    tapRow(list, 5);
    EXPECT_EQ(slots(order),
              (std::vector<std::string>{"基础剑术", "刺杀剑术Lv2", "半月弯刀Lv1", "攻杀剑术Lv1"}));
    EXPECT_EQ(order->skillOrderList.size(), 4u);

    app.tapIn(order, "Reset_Button");
    EXPECT_EQ(slots(order), (std::vector<std::string>{"", "", "", ""}));
    // An empty choice is still sent, as four zeros, which is how a stored order gets cleared.
    app.tapIn(order, "Enter_Button");
    EXPECT_EQ(sentOrder(), (Ids{0, 0, 0, 0}));
}

TEST_F(BattleOrder, TheStoredOrderFillsTheSlotsAndAnOutsideRefreshTakesTheFirstPlaces) {
    // 0 is an empty place and 999 matches no learned skill. Both are passed over and the rest move
    // up, so 300021 goes from the fourth place to slot 1.
    apply("settingSkills", "[300202, 0, 999, 300021]");
    makeSkillHandler();
    mora::SkillSettingsLayer* order = openOrder(Json::parse(kFiveActive));
    ASSERT_TRUE(order);
    EXPECT_EQ(slots(order), (std::vector<std::string>{"刺杀剑术Lv2", "基础剑术", "", ""}));

    app.tapIn(order, "Reset_Button");
    for (int tag : {4, 5, 2}) tapRow(order->skillList(), tag);
    // The refresh writes the two stored skills over slots 0 and 1 and clears nothing behind them,
    // so 攻杀剑术Lv1 from the third tap stays in slot 2.
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Update_OrderList");
    EXPECT_EQ(slots(order),
              (std::vector<std::string>{"刺杀剑术Lv2", "基础剑术", "攻杀剑术Lv1", ""}));
    EXPECT_EQ(server.lastRequest("setSkillUse"), nullptr);
}

TEST_F(BattleOrder, ExitsClearTheScreenAndRemoveOnlyItsListener) {
    makeSkillHandler();
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    // A listener that does not belong to the screen. The counts and the last dispatch show that
    // closing the screen takes away its own registration and leaves this one.
    int othersHeard = 0;
    events.addCustomListener("Update_OrderList",
                             [&](const engine::EventCustom&) { ++othersHeard; });
    const size_t before = events.customListenerCount("Update_OrderList");
    record({"Check_New_Tip"});

    // The extra reference keeps the screen alive after it leaves its parent, so its members can
    // still be read below.
    engine::RefPtr<mora::SkillSettingsLayer> order(openOrder(Json::parse(kLearned)));
    ASSERT_TRUE(order);
    EXPECT_EQ(events.customListenerCount("Update_OrderList"), before + 1);
    tapRow(order->skillList(), 1);
    app.tapIn(order.get(), "Back_Button");
    EXPECT_EQ(seen, Events{"Check_New_Tip"});
    EXPECT_TRUE(order->skillOrderList.empty());
    EXPECT_TRUE(order->skillIconList.empty());
    EXPECT_TRUE(order->skillNameList.empty());
    EXPECT_FALSE(order->dataHandler);
    // The lists are already empty right after the tap; the parent and the listener count are
    // checked only after a step.
    app.step();
    EXPECT_FALSE(childOf<mora::SkillSettingsLayer>(opener));
    EXPECT_EQ(events.customListenerCount("Update_OrderList"), before);
    // Nothing sent: the confirmed order stays.
    EXPECT_EQ(server.lastRequest("setSkillUse"), nullptr);
    EXPECT_TRUE(mora::skillHandler->getSkillOrderList().empty());

    // Back to the upgrades: the skill screen on the same parent, asking again, no badge check.
    seen.clear();
    order = openOrder(Json::parse(kLearned));
    ASSERT_TRUE(order);
    // Forgets the requests made so far, so a getAllSkill found below must come from the skill
    // screen that the button opens.
    server.clearRequests();
    app.tapIn(order.get(), "Upgrade_Button");
    app.step();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(childOf<mora::SkillSettingsLayer>(opener));
    EXPECT_TRUE(childOf<mora::SkillLayer>(opener));
    EXPECT_TRUE(server.lastRequest("getAllSkill"));
    EXPECT_EQ(events.customListenerCount("Update_OrderList"), before);
    events.dispatchCustom("Update_OrderList");
    EXPECT_EQ(othersHeard, 1);
}

}  // namespace
}  // namespace skilltest
