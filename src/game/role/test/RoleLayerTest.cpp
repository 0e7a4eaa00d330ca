// The character screen's equipment view through real touches: the header and the attribute
// pane, the slots and their badges, the one pane shown, the fitting list and its cells, the
// card opened from a slot and from a cell with wear and take-off calling back, the attribute
// tips, the wash, and the buttons that close, refuse or gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/RichText.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/moraDefine.h"
#include "tests/client/RoleViewFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

namespace Slot = mora::WearRegion;
using Strings = std::vector<std::string>;

class RoleLayerTest : public RoleViewFixture {};

// The expected texts come from the fixture's default role, which the later tests change field by
// field.
TEST_F(RoleLayerTest, HeaderAndAttributePaneShowTheRole) {
    hold(role(), {});
    openView();
    engine::Node* p = panel();
    EXPECT_EQ(frameIn(p, "Job_Title"), "role_warrior_title.png");
    EXPECT_EQ(textIn(view, "family_name"), "青龙会");
    EXPECT_EQ(frameIn(p, "Role_Sprite"), "player_warrior_m.png");
    EXPECT_TRUE(p->findDeep("Role_Sprite")->isFlippedX());
    EXPECT_EQ(textIn(p, "Name_Label"), "测试者");
    EXPECT_EQ(textIn(p, "Power_Label"), "4321");
    EXPECT_EQ(textIn(p, "Level_Label"), "20级");

    engine::Node* pane = view->attributePane();
    // Rates are held in hundredths of a percent and shown to one decimal, so 1234 reads "12.3%".
    // Rounding can carry: the base drainlife of 99999 is 999.99% and reads "1000.0%".
    const std::pair<const char*, const char*> shown[] = {
        {"Hp_Label", "5000/5000"},     {"Mp_Label", "300/300"},       {"Attack_Label", "11-22"},
        {"PDefence_Label", "1-2"},     {"MDefence_Label", "3-4"},     {"TDefence_Label", "5-6"},
        {"Luck_Label", "7"},           {"Accuracy_Label", "8"},       {"Dodge_Label", "9"},
        {"Honor_Label", "10"},         {"Kill_Label", "250"},         {"Crit_Label", "12.3%"},
        {"CritDam_Label", "150.0%"},   {"Vertigo_Label", "5.0%"},     {"Manaprevent_Label", "0.1%"},
        {"Reincarnate_Label", "0.0%"}, {"Drainlife_Label", "1000.0%"}};
    for (const auto& [label, text] : shown) EXPECT_EQ(textIn(pane, label), text) << label;
    EXPECT_EQ(frameIn(pane, "Attack_Title"), "role_pattack_title.png");
    EXPECT_TRUE(attributesShown());
    EXPECT_FALSE(listShown());

    // "Update_Role" draws the live record again.
    apply({FS::change("roleMerge", {{"hp", 5200}, {"level", 21}, {"sex", 1}})},
          {FS::event("Update_Role")});
    // The merge carries hp but no maximum, and still both halves of the label move: they follow
    // the one hp field.
    EXPECT_EQ(textIn(pane, "Hp_Label"), "5200/5200");
    EXPECT_EQ(textIn(p, "Level_Label"), "21级");
    // The flip depends on the sex, so it has to be set again at each redraw and not just at the
    // build: sex 1 turns off the flip of the base role.
    EXPECT_FALSE(p->findDeep("Role_Sprite")->isFlippedX());
}

// Each class reads its own pair of attack values, so the three ranges differ to show which pair
// was taken.
TEST_F(RoleLayerTest, TheAttackRowFollowsTheClassAndAnUnknownClassLeavesIt) {
    struct Case {
        int job;
        const char* title;
        const char* attack;
    } cases[] = {{1, "role_pattack_title.png", "11-22"},
                 {2, "role_mattack_title.png", "33-44"},
                 {3, "role_tattack_title.png", "55-66"},
                 // The layout's own title and text stay.
                 {0, "role_pattack_title.png", "0"},
                 {7, "role_pattack_title.png", "0"}};
    // The view is built anew for each class. An unknown class leaves the attack row untouched, so
    // in a reused view job 0 could still show the "55-66" of job 3 instead of the layout's "0".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        hold(role({{"occupation", c.job}}), {});
        openView();
        EXPECT_EQ(frameIn(view->attributePane(), "Attack_Title"), c.title);
        EXPECT_EQ(textIn(view->attributePane(), "Attack_Label"), c.attack);
        // The view is closed and a frame run before the next pass opens another one on the same
        // host.
        view->clear();
        app.step();
    }
}

TEST_F(RoleLayerTest, SlotsShowWhatIsWornAndBadgesFollowTheBag) {
    // A sword of strengthen 3 worn; a better sword and a helmet in the bag; nothing on the
    // head.
    hold(role(), {piece(11, 2111), piece(12, 2030)},
         {piece(1, 2011, Slot::WEAPON, 3), piece(2, 2060, Slot::LWRIST, 0)});
    openView();
    engine::Node* sword = wearNode("Weapon_Button");
    ASSERT_TRUE(sword->isVisible());
    // The icon's frame is the template id mod 1000: 2011 gives 11.
    EXPECT_EQ(frameIn(sword, "Equip_Sprite"), "11.png");
    EXPECT_EQ(frameIn(sword, "Color_Sprite"), "01.png");
    EXPECT_EQ(textIn(sword, "Level_Label"), "Lv1");
    EXPECT_EQ(textIn(sword, "Strengthen_Label"), "+3");
    // The equipment path does not touch the tier label, so it keeps the hidden state of the
    // layout.
    EXPECT_FALSE(sword->findDeep("Grade_Label")->isVisible());
    EXPECT_EQ(textIn(wearNode("LWrist_Button"), "Strengthen_Label"), "");
    EXPECT_FALSE(wearNode("Helmet_Button")->isVisible());
    // At the build the badge says whether something fits, also on a worn slot.
    EXPECT_TRUE(badge("Weapon_Button"));
    EXPECT_TRUE(badge("Helmet_Button"));
    // The left wrist is worn and the shoe slot is empty, and both are without a badge because the
    // bag holds nothing for them. What counts at the build is the bag, not whether the slot is
    // free.
    EXPECT_FALSE(badge("LWrist_Button"));
    EXPECT_FALSE(badge("Shoe_Button"));

    // A redraw hides the badge of every worn slot.
    dispatch("Update_Wear");
    // The better sword is still in the bag, so this badge goes because the slot is worn, not
    // because nothing fits. The helmet slot is empty and keeps its badge.
    EXPECT_FALSE(badge("Weapon_Button"));
    EXPECT_TRUE(badge("Helmet_Button"));
    // The pointer taken before the redraw is still good: the slot's picture is filled again in
    // place, not replaced.
    EXPECT_TRUE(sword->isVisible());
}

TEST_F(RoleLayerTest, OnePaneShowsAndUpdateEquipRaisesTheListEvenBeforeATap) {
    hold(role(), {piece(11, 2111)});
    openView();
    ASSERT_TRUE(attributesShown());
    dispatch("Update_Equip");
    EXPECT_FALSE(attributesShown());
    EXPECT_TRUE(listShown());
    // The bag holds a sword, but with no slot tapped there is nothing for it to fit, so the list
    // pane comes up empty.
    EXPECT_TRUE(cells().empty());

    // This button brings the attributes back and hides the list, the reverse of what
    // "Update_Equip" did.
    tapView("Role_Button");
    EXPECT_TRUE(attributesShown());
    EXPECT_FALSE(listShown());
}

TEST_F(RoleLayerTest, AnEmptySlotListsWithoutACardAndAWornOneOpensTheCardOverTheList) {
    // Bag: a warrior's sword, a magician's staff, a ring, a second sword.
    hold(role(), {piece(11, 2011), piece(12, 2012), piece(13, 2070), piece(14, 2111, 0, 2)},
         {piece(1, 2011, Slot::WEAPON)});
    openView();
    // None of the four bag pieces goes on the head and nothing is worn there, so the tap chooses
    // the slot and shows an empty list without a card.
    tapView("Helmet_Button");
    EXPECT_EQ(view->wearRegion, Slot::HELMET);
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(listShown());
    EXPECT_TRUE(cells().empty());

    tapView("Weapon_Button");
    mora::EquipTipsLayer* opened = card();
    ASSERT_TRUE(opened);
    // Compares pointers: the card holds the store's own worn record, not a copy of it.
    EXPECT_EQ(opened->record(), mora::GlobalData::getInstance()->getWearEquip(Slot::WEAPON));
    EXPECT_TRUE(opened->findDeep("Smelting_Button")->isVisible());
    // The card's left button takes off when the card was opened from a worn slot; from a listed
    // piece the right button wears.
    EXPECT_EQ(frameIn(opened, "leftBtn_title"), "equip_takeout_title.png");
    EXPECT_TRUE(listShown());
    // The two swords in bag order, tagged with their bag index; the staff is a magician's.
    auto list = cells();
    ASSERT_EQ(list.size(), 2u);
    // The tag is the index in the whole bag, not the row in the list: the second row carries 3
    // because the staff and the ring between the swords are skipped.
    EXPECT_EQ(list[0]->getTag(), 0);
    EXPECT_EQ(list[1]->getTag(), 3);
    EXPECT_EQ(textIn(list[0], "Name_Label"), "新手剑");
    // The strengthen level is appended to the name, here 2 for the piece with server id 14.
    EXPECT_EQ(textIn(list[1], "Name_Label"), "精铁剑+2");
    EXPECT_EQ(textIn(list[1], "Region_Label"), "位置：武器");
    EXPECT_EQ(textIn(list[1], "Level_Label"), "Lv10");
    EXPECT_EQ(frameIn(list[1], "Color_Sprite"), "02.png");
    EXPECT_TRUE(list[0]->findDeep("Job_Title")->isVisible());
    EXPECT_EQ(frameIn(list[0], "Job_Title"), "equip_warrior_title.png");
    // Geometry: 276 wide, 140 apart from the top, at 85 %.
    auto* pane = view->listPane();
    EXPECT_EQ(pane->getInnerContainerSize().width, 276);
    // The y axis points up, so the first cell has the larger y and the difference is positive.
    EXPECT_FLOAT_EQ(list[0]->getPositionY() - list[1]->getPositionY(), 140);
    EXPECT_FLOAT_EQ(list[0]->getPositionY(), pane->getInnerContainerSize().height);
    EXPECT_FLOAT_EQ(list[0]->getScale(), 0.85f);
}

// Bracelets fit either wrist, so the piece alone can't say where it goes. The slot tapped last
// decides, and it has to reach both the store and the request.
TEST_F(RoleLayerTest, BothWristsListTheSameAndTheCellWearsOnTheTappedSide) {
    hold(role(), {piece(11, 2060), piece(12, 2160), piece(13, 2070)});
    openView();
    tapView("LWrist_Button");
    auto left = cells();
    tapView("RWrist_Button");
    auto right = cells();
    ASSERT_EQ(right.size(), 2u);
    // After the second tap redraws the pane only the count of the first list is used; the names
    // are read from the second.
    ASSERT_EQ(left.size(), right.size());
    for (size_t i = 0; i < right.size(); ++i)
        EXPECT_EQ(textIn(right[i], "Name_Label"), i == 0 ? "新手手镯" : "精铁手镯");
    // A bracelet is for every class: no class badge.
    EXPECT_FALSE(right[0]->findDeep("Job_Title")->isVisible());

    // The second row is the bracelet with server id 12; the ring at bag index 2 is not listed for
    // a wrist.
    tapView("Equip_Cell_1");
    mora::EquipTipsLayer* opened = card();
    ASSERT_TRUE(opened);
    tap(opened, "Right_Button");
    const auto* sent = server.lastRequest("setEquipWear");
    ASSERT_TRUE(sent);
    // The right wrist goes out as hand 1, since the server id names the piece but not the side.
    EXPECT_EQ(sent->args, (Json{{"serverId", 12}, {"hand", 1}}));
    // Drawn at once from the store, the attributes shown again.
    EXPECT_TRUE(wearNode("RWrist_Button")->isVisible());
    EXPECT_EQ(frameIn(wearNode("RWrist_Button"), "Color_Sprite"), "02.png");
    // The other bracelet is still in the bag, but a worn slot shows no badge after a redraw.
    EXPECT_FALSE(badge("RWrist_Button"));
    // The left wrist was tapped first and stays empty: the earlier choice has no effect on the
    // wear.
    EXPECT_FALSE(wearNode("LWrist_Button")->isVisible());
    EXPECT_TRUE(attributesShown());

    // The answer's "Update_Equip" raises the list again, with what is left.
    apply({}, {FS::event("Update_Wear"), FS::event("Update_Equip")});
    EXPECT_TRUE(listShown());
    // The answer brings no store change, so the shorter list comes from the local move: bracelet
    // 12 left the bag at the wear, 11 remains and the ring doesn't fit.
    ASSERT_EQ(cells().size(), 1u);
    EXPECT_EQ(textIn(cells()[0], "Name_Label"), "新手手镯");
}

TEST_F(RoleLayerTest, TheLockBoxSendsAndChangesNothingHere) {
    Json locked = piece(12, 2111);
    locked["locked"] = 1;
    hold(role(), {piece(11, 2011), locked});
    openView();
    tapView("Weapon_Button");
    auto list = cells();
    ASSERT_EQ(list.size(), 2u);
    auto* first = dynamic_cast<engine::ui::CheckBox*>(list[0]->findDeep("Lock_Check"));
    auto* second = dynamic_cast<engine::ui::CheckBox*>(list[1]->findDeep("Lock_Check"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    // Each tap asks for the opposite of the state held: the piece with locked 0 sends 1, the one
    // with locked 1 sends 0.
    app.tapIn(first, "Lock_Check");
    app.tapIn(second, "Lock_Check");
    app.step();
    auto sent = server.requestsOf("setEquipLocked");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args, (Json{{"serverId", 11}, {"locked", 1}}));
    EXPECT_EQ(sent[1].args, (Json{{"serverId", 12}, {"locked", 0}}));
    // The store is not changed ahead of the answer, unlike a wear, which is applied locally at
    // once.
    EXPECT_EQ(mora::GlobalData::getInstance()->getEquipItem(0)->getLocked(), 0);
    // The tap stays with the box and doesn't count as a tap on the cell around it, which would
    // open the piece's card.
    EXPECT_EQ(card(), nullptr);
}

// The bag holds two pieces, so a capacity of 2 is full and 3 leaves one place. The room decides
// whether the piece moves locally.
TEST_F(RoleLayerTest, TakingOffNeedsRoomAndListsThePieceAgain) {
    struct Case {
        int capacity;
        bool takenOff;
    } cases[] = {{2, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        hold(role({{"packageCapacity", c.capacity}}), {piece(11, 2030), piece(12, 2012)},
             {piece(1, 2011, Slot::WEAPON, 1)});
        openView();
        tapView("Weapon_Button");
        ASSERT_TRUE(card());
        const size_t listed = cells().size();
        tap(card(), "Left_Button");
        // The request is sent in both cases; a full bag holds back just the local move.
        EXPECT_TRUE(server.lastRequest("setEquipUnwear"));
        EXPECT_EQ(wearNode("Weapon_Button")->isVisible(), !c.takenOff);
        EXPECT_EQ(mora::GlobalData::getInstance()->getWearEquip(Slot::WEAPON) == nullptr,
                  c.takenOff);
        // The bag starts with a helmet and a magician's staff, so no row is listed for the weapon
        // slot. With capacity 3 the sword comes back and 0 becomes 1; with capacity 2 it stays 0.
        EXPECT_EQ(cells().size(), listed + (c.takenOff ? 1 : 0));
        // Once taken off, the sword is a bag piece that fits the now empty slot, which lights the
        // badge.
        EXPECT_EQ(badge("Weapon_Button"), c.takenOff);
        EXPECT_TRUE(listShown());
        view->clear();
        app.step();
    }
}

TEST_F(RoleLayerTest, ARefusedWearIsPutBackFromTheAnswer) {
    hold(role(), {piece(11, 2111)});
    openView();
    tapView("Weapon_Button");
    tapView("Equip_Cell_0");
    tap(card(), "Right_Button");
    // No answer has come yet: the piece is drawn on the slot from the local move, which the
    // refusal below has to undo.
    ASSERT_TRUE(wearNode("Weapon_Button")->isVisible());
    // The service's refusal carries the bag and the worn pieces as it holds them.
    apply({FS::change("equipBag", Json::array({piece(11, 2111)})),
           FS::change("wearEquip", Json::array())},
          {FS::event("Error_Info", "3002"), FS::event("Update_Wear"), FS::event("Update_Equip")});
    // The answer replaces both lists whole, so the redraw it triggers needs no memory of the local
    // move. The empty array hides the slot, and the sword back in the bag lights its badge again.
    EXPECT_FALSE(wearNode("Weapon_Button")->isVisible());
    EXPECT_TRUE(badge("Weapon_Button"));
    ASSERT_EQ(cells().size(), 1u);
}

// Tips come from comparing the record with the values held before the change, so each expected
// text is a difference, not the new value.
TEST_F(RoleLayerTest, AttributeChangesFloatOneTipEach) {
    hold(role(), {});
    openView();
    // A rise and a fall, a rate in percent, the critical rate raw and its damage in percent.
    apply({FS::change("roleMerge", {{"hp", 4880},
                                    {"pAttack_max", 30},
                                    {"vertigo", 650},
                                    {"crit", 1334},
                                    {"critDam", 17500},
                                    {"drainlife", 99998},
                                    {"power", 5000}})},
          {FS::event("Equip_AttributeChange")});
    auto shown = floatsShown();
    Strings texts;
    for (const auto& f : shown) texts.push_back(f.text);
    // Both sides are sorted so that the test doesn't depend on the order in which the tips are
    // made.
    std::sort(texts.begin(), texts.end());
    // Hp goes from 5000 to 4880, the attack maximum from 22 to 30. Vertigo rises by 150
    // hundredths, 1.5%, and the critical damage by 2500, 25%; drainlife falls by 1, 0.01%. The
    // critical rate goes from 1234 to 1334 and is printed raw. Power changes too but has no tip,
    // so seven fields give six texts.
    Strings expected = {"血量 -120", "最大物攻 +8",   "眩晕 +1.5%",
                        "暴击 +100", "暴击伤害 +25%", "吸血 -0.01%"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    const engine::Size size = panel()->getContentSize();
    for (const auto& f : shown) {
        // The sign follows a space in the text, so searching for " -" tells a fall from a rise.
        const bool fall = f.text.find(" -") != std::string::npos;
        EXPECT_EQ(f.color, fall ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(0, 255, 0, 255))
            << f.text;
        EXPECT_FLOAT_EQ(f.position.x, panel()->getPositionX() + size.width / 2) << f.text;
    }

    // Nothing changed: nothing floats.
    const size_t before = floatsShown().size();
    // Gold is not among the attributes with a tip. The first event must also have moved the base
    // of the comparison on, or its six differences would float again here.
    apply({FS::change("roleMerge", {{"gold", 1}})}, {FS::event("Equip_AttributeChange")});
    EXPECT_EQ(floatsShown().size(), before);
}

TEST_F(RoleLayerTest, TheWashAsksWithTheDrugAndTellsOnlyItsOwnAnswer) {
    hold(role(), {});
    apply({FS::change("tools", Json::array({{{"toolsId", 1030}, {"quantity", 2}}}))});
    openView();
    tapView("Kill_Button");
    ASSERT_TRUE(view->tipsLayer);
    EXPECT_EQ(view->tipsLayer->getParent(), view);
    // Msg_Panel holds one rich text per line: the question first, then the stock.
    auto lines = view->tipsLayer->findDeep("Msg_Panel")->getChildren();
    ASSERT_EQ(lines.size(), 2u);
    auto runs = [](engine::Node* line) {
        Strings out;
        for (const auto& e : dynamic_cast<engine::ui::RichText*>(line)->getElements())
            out.push_back(e.text);
        return out;
    };
    // Every run is a separate element, so the texts are compared piece by piece; the amount and
    // the drug's name stand in runs of their own.
    EXPECT_EQ(runs(lines[0].get()), (Strings{"是否用", "洗孽丹", "消除", "100点", "杀戮值"}));
    EXPECT_EQ(runs(lines[1].get()), (Strings{"当前背包中有", "2个", "洗孽丹", "可使用"}));
    app.tapIn(view->tipsLayer.get(), "Enter_Button");
    app.step();
    EXPECT_TRUE(server.lastRequest("washPkValue"));

    apply({}, {FS::event("Wash_Pk_Value")});
    EXPECT_EQ(tips(), (Strings{"使用成功"}));
    // The answer closes the box, and the missing box is what makes the view ignore the next
    // answer.
    EXPECT_FALSE(view->tipsLayer);
    // A second answer without a box of this view tells nothing.
    apply({}, {FS::event("Wash_Pk_Value")});
    EXPECT_EQ(tips(), (Strings{"使用成功"}));
}

TEST_F(RoleLayerTest, TheWashBoxOpensWithNoDrugOrNoDrugRowAndSendsAnyway) {
    // A tools table without the drug's row, found before the built-in one.
    std::filesystem::create_directories(app.tempDir() + "/res/config");
    std::ofstream(app.tempDir() + "/res/config/tools.json")
        << R"([{"id": 1020, "name": "强化石", "quality": 1, "type": 1}])";
    engine::FileUtils::getInstance()->setSearchPaths({app.tempDir() + "/", "res/"});
    hold(role(), {});
    // Checks the setup: had the built-in table been read, the row would exist and the second line
    // would carry the drug's name.
    ASSERT_FALSE(mora::GlobalData::getInstance()->getToolsItemInXml(1030));
    openView();
    tapView("Kill_Button");
    ASSERT_TRUE(view->tipsLayer);
    auto lines = view->tipsLayer->findDeep("Msg_Panel")->getChildren();
    ASSERT_EQ(lines.size(), 2u);
    Strings second;
    for (const auto& e : dynamic_cast<engine::ui::RichText*>(lines[1].get())->getElements())
        second.push_back(e.text);
    // Without the row the name is an empty run, but the line keeps its four runs and counts 0.
    EXPECT_EQ(second, (Strings{"当前背包中有", "0个", "", "可使用"}));
    app.tapIn(view->tipsLayer.get(), "Enter_Button");
    app.step();
    // The view doesn't check the stock before asking; the request goes out with none held.
    EXPECT_TRUE(server.lastRequest("washPkValue"));
}

// Level 9 and level 10 stand on either side of the gate: the first tells a tip and keeps the view,
// the second swaps it for the soul view without a tip.
TEST_F(RoleLayerTest, ButtonsThatTellCloseOrGate) {
    struct Case {
        int level;
        Strings tip;
        bool opens;
    } gates[] = {{9, {"天魂10级开启，它具有噬魂、引魂等玩法，可培养出无敌天魂。"}, false},
                 {10, {}, true}};
    for (const auto& gate : gates) {
        SCOPED_TRACE(gate.level);
        hold(role({{"level", gate.level}}), {});
        openView();
        // At level 10 the view leaves its host, so the test holds a reference to be able to look
        // at it afterwards.
        engine::RefPtr<mora::RoleLayer> kept(view);
        tapView("Soul_Button");
        EXPECT_EQ(tips(), gate.tip);
        // From level 10 the soul view takes the equipment view's place.
        EXPECT_EQ(kept->getParent() == host.get(), !gate.opens);
        auto* souls = engine::test::childOf<mora::RoleSoulLayer>(host.get());
        EXPECT_EQ(souls != nullptr, gate.opens);
        // Time runs on so that the tip of level 9 is gone before the next pass expects none.
        app.advance(5);
        // Which view is left on the host depends on the gate, so each is cleared just if it is
        // there.
        if (souls) souls->clear();
        if (kept->getParent()) kept->clear();
        app.step();
    }

    hold(role(), {});
    openView();
    tapView("Shield_Button");
    EXPECT_EQ(tips(), (Strings{"暂未开放"}));

    // Back: the hub hears "Check_New_Tip"; another owner's listeners stay.
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    int checks = 0, others = 0;
    auto check =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    auto other =
        events.addCustomListener("Update_Wear", [&](const engine::EventCustom&) { ++others; });
    engine::RefPtr<mora::RoleLayer> kept(view);
    tapView("Back_Button");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(kept->getParent(), nullptr);
    // Sends the closed view every event it listened to. The other owner hears "Update_Wear" once,
    // and the view's list pane stays hidden although "Update_Equip" would have raised it.
    for (const char* name :
         {"Update_Wear", "Update_Equip", "Update_Role", "Equip_AttributeChange", "Wash_Pk_Value"})
        dispatch(name);
    EXPECT_EQ(others, 1);
    EXPECT_FALSE(kept->listPane()->isVisible());
    // The two listeners capture local counters by reference, so they have to go before the test
    // returns.
    events.removeListener(check);
    events.removeListener(other);
}

}  // namespace
}  // namespace equiptest
