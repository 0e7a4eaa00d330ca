// The skill screen through real touches: its rows, the details of the chosen line, the
// upgrade buttons and its exits.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/ui/LoadingBar.h"
#include "src/game/skill/SkillConfig.h"
#include "src/game/skill/test/SkillScreensFixture.h"

namespace skilltest {
namespace {

using Events = std::vector<std::string>;

// Each test starts with 12 of tool 1024 and 2 of tool 1025, different counts so that the number on
// screen tells which drug is meant. The helpers go through detail() because the rows contain
// widgets with the same names.
class SkillScreen : public SkillScreens {
protected:
    SkillScreen() {
        apply("tools", R"([{"toolsId":1024,"quantity":12},{"toolsId":1025,"quantity":2}])");
    }
    // -1 stands for a widget that is not a loading bar; it can't be mistaken for an empty bar at
    // 0.
    float barPercent(mora::SkillLayer* s) {
        auto* bar = dynamic_cast<engine::ui::LoadingBar*>(detail(s, "Exp_Bar"));
        return bar ? bar->getPercent() : -1;
    }
    // False means either disabled or not a widget. A missing node is already reported by the
    // expectation inside detail().
    bool autoEnabled(mora::SkillLayer* s) {
        auto* button = dynamic_cast<engine::ui::Widget*>(detail(s, "Auto_Button"));
        return button && button->isEnabled();
    }
    // The button shows its mode through the frame of its inner title sprite, so the frame name
    // tells an upgrade from an advancement.
    std::string upgradeTitle(mora::SkillLayer* s) {
        return frameOf(detail(s, "DoUpgrade_Button"), "title");
    }
    // Null means that no upgrade was sent. Check it before dereferencing wherever a request is not
    // certain, because the pointer leads into the server's own record.
    const Json* upgradeSent() const {
        const auto* r = server.lastRequest("upSkillLevel");
        return r ? &r->args : nullptr;
    }
};

TEST_F(SkillScreen, ListsEveryLineOfTheClassWithItsLevelTextAndColours) {
    makeSkillHandler();
    // The screen is opened by hand instead of through openSkills(), to see it between the request
    // and the answer: entry 1 is chosen, but there are no rows yet.
    auto layer = mora::SkillLayer::create();
    opener->addChild(layer.get());
    mora::SkillLayer* s = layer.get();
    EXPECT_TRUE(server.lastRequest("getAllSkill"));
    EXPECT_EQ(s->selectSkill, 1);
    EXPECT_TRUE(s->skillList()->getItems().empty());

    learn(Json::parse(R"([{"skillId":300007,"exp":55},{"skillId":300302,"exp":3},
                          {"skillId":360002,"exp":0}])"));
    auto* list = s->skillList();
    // The fixture's table has seven lines, but 330001 belongs to another class, leaving six. The
    // three not in the answer are listed as well.
    ASSERT_EQ(list->getItems().size(), 6u);
    for (int tag = 1; tag <= 6; ++tag) {
        // Tags count from 1 and list items from 0, so tag 1 is item 0.
        auto* button = dynamic_cast<engine::ui::Button*>(list->getItem(tag - 1));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getTag(), tag);
        EXPECT_EQ(button->getNormalTextureName(), "smelting_item_box.png");
        ASSERT_TRUE(row(list, tag)) << tag;
        EXPECT_EQ(shown(row(list, tag), "Select_Sprite"), tag == 1) << tag;
    }
    // One sample of each look: learned active skills with level and mana, an unlearned line in
    // grey with neither, and a passive whose level text has no mana part.
    struct Case {
        int tag;
        const char *name, *nameColour, *level, *levelColour, *type;
    } cases[] = {
        {1, "基础剑术", "ff2020", "等级: 7 法力:17", "ffffff", "skill_initiative_title.png"},
        {2, "攻杀剑术", "606060", "未学会", "606060", "skill_initiative_title.png"},
        {4, "半月弯刀", "ff2020", "等级: 2 法力:12", "ffffff", "skill_initiative_title.png"},
        {6, "噬血术", "ff2020", "等级: 2", "ffffff", "skill_passive_title.png"},
    };
    for (const auto& c : cases) {
        engine::Node* r = row(list, c.tag);
        EXPECT_EQ(text(r, "Name_Label"), c.name);
        EXPECT_EQ(colour(r, "Name_Label"), c.nameColour) << c.name;
        EXPECT_EQ(text(r, "Region_Label"), c.level);
        EXPECT_EQ(colour(r, "Region_Label"), c.levelColour) << c.name;
        EXPECT_EQ(frameOf(r, "Skill_Title"), c.type);
    }

    // The details of entry 1.
    EXPECT_EQ(detailText(s, "Name_Label"), "基础剑术Lv7");
    EXPECT_EQ(detailText(s, "Condition_Label"), "Lv7");
    EXPECT_EQ(detailText(s, "Exp_Label"), "55/700");
    // 55 of 700 is about 7.86 percent; the tolerance allows for float rounding.
    EXPECT_NEAR(barPercent(s), 100.0 * 55 / 700, 0.01);
    EXPECT_EQ(detailText(s, "Use_Text"), "当前拥有技能丹：");
    EXPECT_EQ(detailText(s, "Number_Label"), "12");
    EXPECT_EQ(detailText(s, "CurEffect_Text"), "基础剑术 第7级");
    EXPECT_EQ(detailText(s, "NextEffect_Text"), "基础剑术 第8级");
    auto* icon = dynamic_cast<engine::Sprite*>(detail(s, "Skill_Sprite"));
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getDisplayFrameName(), "300001.png");
    EXPECT_FALSE(icon->isPlaceholder());

    // A second answer lists the lines afresh: the top level in gold, mana after "神级".
    learn(Json::parse(R"([{"skillId":300021,"exp":0}])"));
    // Still six and not twelve: the old rows are removed before the new ones are added. The list
    // view itself stays, so the pointer taken earlier can be used again.
    ASSERT_EQ(list->getItems().size(), 6u);
    EXPECT_EQ(text(row(list, 1), "Region_Label"), "神级 法力:31");
    EXPECT_EQ(colour(row(list, 1), "Region_Label"), "ffd700");
    EXPECT_EQ(colour(row(list, 1), "Name_Label"), "ffd700");
    // This line was at level 2 after the first answer. The second one does not name it, so it is
    // unlearned again: an answer replaces the learned state and is not merged into it.
    EXPECT_EQ(text(row(list, 4), "Region_Label"), "未学会");
}

// The advancement step, the top level (which leaves the buttons as they were) and one point
// short of the step, as the list is drawn again from each answer.
TEST_F(SkillScreen, TheAdvancementStepAndTheTopLevel) {
    makeSkillHandler();
    // Level 20 with 2000 of 2000 is the advancement step. The screen switches to the other drug,
    // so the number shown is 2 and not 12.
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300020,"exp":2000}])"));
    EXPECT_EQ(upgradeTitle(s), "skill_advancedbtn_title.png");
    EXPECT_EQ(detailText(s, "Use_Text"), "当前拥有进阶丹：");
    EXPECT_EQ(detailText(s, "Number_Label"), "2");
    EXPECT_EQ(detailText(s, "Exp_Label"), "2000/2000");
    EXPECT_FALSE(autoEnabled(s));
    // A disabled button must swallow the tap; the empty request record proves that nothing went
    // out.
    app.tapIn(s, "Auto_Button");
    EXPECT_FALSE(upgradeSent());
    app.tapIn(s, "DoUpgrade_Button");
    ASSERT_TRUE(upgradeSent());
    // Advancing uses the same request as an ordinary upgrade, with one drug and the id of the
    // current row.
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 1}, {"skillId", 300020}}));

    learn(Json::parse(R"([{"skillId":300021,"exp":0}])"));
    // At the top there is no further level to fill: the name loses its level suffix, the bar
    // stands at 100, and the drug labels are hidden.
    EXPECT_EQ(detailText(s, "Name_Label"), "基础剑术");
    EXPECT_EQ(detailText(s, "Exp_Label"), "已满级");
    EXPECT_EQ(barPercent(s), 100);
    EXPECT_FALSE(shown(s, "Use_Text"));
    EXPECT_FALSE(shown(s, "Number_Label"));
    EXPECT_EQ(detailText(s, "NextEffect_Text"), "已达满级");
    EXPECT_EQ(detailText(s, "CurEffect_Text"), "基础剑术 第21级");
    // Both button checks hold only because the advancement step was drawn just before; drawing the
    // top level does not touch the buttons.
    EXPECT_FALSE(autoEnabled(s));
    EXPECT_EQ(upgradeTitle(s), "skill_advancedbtn_title.png");

    learn(Json::parse(R"([{"skillId":300020,"exp":1999}])"));
    EXPECT_EQ(upgradeTitle(s), "skill_upgradebtn_title.png");
    EXPECT_EQ(detailText(s, "Use_Text"), "当前拥有技能丹：");
    EXPECT_EQ(detailText(s, "Number_Label"), "12");
    EXPECT_EQ(detailText(s, "Exp_Label"), "1999/2000");
    // The top level hid this label, so drawing a lower level has to show it again and not just set
    // its text.
    EXPECT_TRUE(shown(s, "Use_Text"));
    EXPECT_TRUE(autoEnabled(s));
    EXPECT_EQ(detailText(s, "NextEffect_Text"), "基础剑术 第21级");
}

TEST_F(SkillScreen, AnUnlearnedLineShowsItsFirstLevelAndIsSentAsItIs) {
    // With no tools at all the drug count reads 0, and the buttons below must still send their
    // requests.
    apply("tools", "[]");
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    tapRow(s->skillList(), 2);
    // An unlearned line is drawn from its first row, 300101, so it shows level 1 and 0 of 100
    // instead of blanks.
    EXPECT_EQ(detailText(s, "Name_Label"), "攻杀剑术Lv1");
    EXPECT_EQ(detailText(s, "Condition_Label"), "Lv1");
    EXPECT_EQ(detailText(s, "Exp_Label"), "0/100");
    EXPECT_EQ(barPercent(s), 0);
    EXPECT_EQ(detailText(s, "Use_Text"), "当前拥有技能丹：");
    EXPECT_EQ(detailText(s, "Number_Label"), "0");
    EXPECT_EQ(detailText(s, "NextEffect_Text"), "攻杀剑术 第2级");

    // No drug held and not learned: the server decides.
    app.tapIn(s, "DoUpgrade_Button");
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 1}, {"skillId", 300101}}));
    app.tapIn(s, "Auto_Button");
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 10}, {"skillId", 300101}}));
}

TEST_F(SkillScreen, ChoosingARowMovesTheFrameAndShowsItAtOnce) {
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    record({"Update_SkillData"});
    auto* list = s->skillList();

    // Entry 1 is chosen from the start, so tapping its row is no change and raises no event.
    tapRow(list, 1);
    EXPECT_TRUE(seen.empty());
    tapRow(list, 3);
    // Choosing another row announces its tag through Update_SkillData, the same event an upgrade
    // answer uses for the details.
    EXPECT_EQ(seen, Events{"Update_SkillData:3"});
    EXPECT_EQ(detailText(s, "Name_Label"), "刺杀剑术Lv1");
    EXPECT_EQ(s->selectSkill, 3);
    EXPECT_FALSE(shown(row(list, 1), "Select_Sprite"));
    EXPECT_TRUE(shown(row(list, 3), "Select_Sprite"));

    // A second tap on the chosen row adds no event, so seen still holds just the one from the
    // first tap.
    tapRow(list, 3);
    EXPECT_EQ(seen, Events{"Update_SkillData:3"});
    app.tapIn(s, "DoUpgrade_Button");
    // The upgrade follows the chosen row: tag 3 is not learned, so the first id of its line is
    // sent.
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 1}, {"skillId", 300201}}));
}

TEST_F(SkillScreen, AnUpgradeFromFourToFiveRedrawsTheRowAndTheDetails) {
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300004,"exp":350}])"));
    // The row node is fetched once and read again after the upgrade. This relies on the row being
    // redrawn in place; if the list were rebuilt, the pointer would dangle.
    engine::Node* first = row(s->skillList(), 1);
    EXPECT_EQ(text(first, "Region_Label"), "等级: 4 法力:14");

    app.tapIn(s, "Auto_Button");
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 10}, {"skillId", 300004}}));
    // The id moves from 300004 to 300005, a level change, so both the row and the details have to
    // follow.
    upgradeAnswer(300005, 20);
    EXPECT_EQ(text(first, "Region_Label"), "等级: 5 法力:15");
    EXPECT_EQ(colour(first, "Name_Label"), "ff2020");
    // The icon keeps the frame 300001.png at level 5; its name does not follow the id of the
    // current row.
    EXPECT_EQ(frameOf(first, "Skill_Sprite"), "300001.png");
    EXPECT_EQ(frameOf(first, "Skill_Title"), "skill_initiative_title.png");
    EXPECT_EQ(detailText(s, "Name_Label"), "基础剑术Lv5");
    EXPECT_EQ(detailText(s, "Exp_Label"), "20/500");
    EXPECT_EQ(detailText(s, "Condition_Label"), "Lv5");
    EXPECT_EQ(toasts(), Events{"技能等级提升"});

    // One drug more on the same level: the details move, the row stays.
    app.tapIn(s, "DoUpgrade_Button");
    EXPECT_EQ(*upgradeSent(), (Json{{"drugs", 1}, {"skillId", 300005}}));
    // The id stays 300005 and exp goes from 20 to 120. The row shows only level and mana, so
    // nothing in its text changes.
    upgradeAnswer(300005, 120);
    EXPECT_EQ(detailText(s, "Exp_Label"), "120/500");
    EXPECT_EQ(text(first, "Region_Label"), "等级: 5 法力:15");
    EXPECT_EQ(toasts(), (Events{"技能等级提升", "获得100点熟练度"}));
}

TEST_F(SkillScreen, TagsPastTheListAndAListRefreshWithoutATagChangeNothing) {
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    engine::Node* first = row(s->skillList(), 1);
    // Both labels are overwritten with a marker, so any redraw, even one with correct values,
    // would show up as a lost "x".
    label(first, "Region_Label")->setString("x");
    dynamic_cast<engine::ui::Text*>(detail(s, "Name_Label"))->setString("x");
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    // The list has six entries, so 0 and 7 are the tags just outside it; 99 and -1 lie further
    // off.
    for (int tag : {0, 7, 99, -1}) {
        events.dispatchCustom("Update_SkillData", tag);
        events.dispatchCustom("Update_SkillList", tag);
    }
    // Without a tag this event says that the order changed, and this screen has no row to redraw
    // for it.
    events.dispatchCustom("Update_SkillList");
    EXPECT_EQ(detailText(s, "Name_Label"), "x");
    EXPECT_EQ(text(first, "Region_Label"), "x");

    // The counter-check: a valid tag does redraw its row, so the markers above survived because
    // the tags were ignored and not because nobody was listening.
    events.dispatchCustom("Update_SkillList", 1);
    EXPECT_EQ(text(first, "Region_Label"), "等级: 7 法力:17");
    // Unlike the list event, this one without a tag redraws the details of the chosen entry, here
    // entry 1.
    events.dispatchCustom("Update_SkillData");
    EXPECT_EQ(detailText(s, "Name_Label"), "基础剑术Lv7");
}

TEST_F(SkillScreen, AnIconWithoutAFrameDrawsItsPlaceholder) {
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300301,"exp":0}])"));
    auto* icon = row(s->skillList(), 4)->findDeep<engine::Sprite>("Skill_Sprite");
    ASSERT_TRUE(icon);
    // The sprite still reports the name that was asked for, 999.png, so the name alone can't
    // reveal a missing frame; isPlaceholder() does.
    EXPECT_EQ(icon->getDisplayFrameName(), std::to_string(kUnknownIcon) + ".png");
    EXPECT_TRUE(icon->isPlaceholder());
    // Row 1 has a real frame, which shows that the placeholder belongs to the one icon and not to
    // the whole list.
    EXPECT_FALSE(row(s->skillList(), 1)->findDeep<engine::Sprite>("Skill_Sprite")->isPlaceholder());

    tapRow(s->skillList(), 4);
    auto* shownIcon = dynamic_cast<engine::Sprite*>(detail(s, "Skill_Sprite"));
    ASSERT_TRUE(shownIcon);
    EXPECT_TRUE(shownIcon->isVisible());
    EXPECT_TRUE(shownIcon->isPlaceholder());
    EXPECT_EQ(detailText(s, "Name_Label"), "半月弯刀Lv1");
    app.step();
}

TEST_F(SkillScreen, AnEmptyListBuildsNoRowsAndKeepsTheScreenWhenOrderIsAsked) {
    apply("role", R"({"roleId":7,"occupation":3})");  // a class without rows
    makeSkillHandler();
    mora::SkillLayer* s = openSkills(Json::array());
    EXPECT_TRUE(s->skillList()->getItems().empty());
    EXPECT_TRUE(app.logs().contains("mySkillList set Error"));
    // Without entries the details are not filled in, so the name label is empty.
    EXPECT_EQ(detailText(s, "Name_Label"), "");

    // The order screen can't be created from an empty list. The skill screen must therefore stay
    // on its parent, or the opener would be left with neither.
    app.tapIn(s, "Settings_Button");
    app.step();
    EXPECT_FALSE(childOf<mora::SkillSettingsLayer>(opener));
    EXPECT_EQ(childOf<mora::SkillLayer>(opener), s);
    // The chosen tag has no entry behind it, so the button finds no id to send.
    app.tapIn(s, "DoUpgrade_Button");
    EXPECT_FALSE(upgradeSent());
}

// Each exit removes the screen's own three listeners and nobody else's.
TEST_F(SkillScreen, ExitsRemoveExactlyTheScreensListeners) {
    makeSkillHandler();
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    int othersHeard = 0;
    // Foreign listeners on the same three names: a screen that removed listeners by name would
    // take these along and lower the counts.
    for (const char* name : {"SkillList_Set", "Update_SkillData", "Update_SkillList"})
        events.addCustomListener(name, [&](const engine::EventCustom&) { ++othersHeard; });
    auto counts = [&] {
        std::vector<size_t> n;
        for (const char* name : {"SkillList_Set", "Update_SkillData", "Update_SkillList"})
            n.push_back(events.customListenerCount(name));
        return n;
    };
    // Taken before the screen opens, so it covers the foreign listeners and whatever else listens
    // already. Later counts are compared with it and not with fixed numbers.
    const auto before = counts();
    record({"Check_New_Tip"});

    mora::SkillLayer* s = openSkills(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    EXPECT_EQ(counts(), (std::vector<size_t>{before[0] + 1, before[1] + 1, before[2] + 1}));
    app.tapIn(s, "Back_Button");
    app.step();
    // Leaving by the back button raises Check_New_Tip exactly once; the way to the order screen
    // further down must not raise it.
    EXPECT_EQ(seen, Events{"Check_New_Tip"});
    EXPECT_FALSE(childOf<mora::SkillLayer>(opener));
    EXPECT_EQ(counts(), before);

    // The order screen takes the skill screen's place on the same parent, without a badge
    // check.
    seen.clear();
    // The first screen has left its parent, so a new one is opened and the old pointer is not used
    // again.
    s = openSkills(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    app.tapIn(s, "Settings_Button");
    app.step();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(childOf<mora::SkillLayer>(opener));
    EXPECT_TRUE(childOf<mora::SkillSettingsLayer>(opener));
    // Equal counts here also show that the order screen itself listens to none of the three names.
    EXPECT_EQ(counts(), before);

    // Opening the screens has already raised some of these events, so the counter starts again
    // before the final dispatch.
    othersHeard = 0;
    for (const char* name : {"SkillList_Set", "Update_SkillData", "Update_SkillList"})
        events.dispatchCustom(name);
    // Three names dispatched once each, with one foreign listener per name, make three calls;
    // fewer would mean that an exit removed one of them.
    EXPECT_EQ(othersHeard, 3);
}

}  // namespace
}  // namespace skilltest
