// The character screen's soul view through real touches: the slots drawn from the worn souls,
// the soul bag's list and its cells, the card opened from a slot and from a listed soul, wear
// and take-off calling back, a refused wear put right by the answer, and the tabs.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/moraDefine.h"
#include "tests/client/SoulViewFixture.h"

namespace equiptest {
namespace {

namespace Slot = mora::WearRegion;
using Strings = std::vector<std::string>;

class RoleSoulLayerTest : public SoulViewFixture {
protected:
    // The local reference ends with this method and the host keeps the layer as its child. The raw
    // pointer is good while the layer is on the host; a test that closes it and looks again must
    // hold its own reference.
    mora::RoleSoulLayer* openSouls() {
        auto layer = mora::RoleSoulLayer::create();
        host->addChild(layer.get());
        app.step();
        souls = layer.get();
        return souls;
    }
    void tapSouls(const std::string& name) {
        app.tapIn(souls, name);
        app.step();
    }
    // at() throws for a slot missing from the table, so a slot without a node fails the test
    // instead of being added as null.
    engine::Node* slotNode(int slot) const { return souls->wearTable.at(slot); }
    bool attributesShown() const { return souls->attributePane()->isVisible(); }
    bool listShown() const { return souls->listPane()->isVisible(); }
    mora::SoulTipsLayer* card() const { return engine::test::childOf<mora::SoulTipsLayer>(souls); }
    // Reads the names in child order, which is the order of the list, so one comparison checks
    // both contents and order.
    Strings listed() const {
        Strings out;
        for (const auto& cell : souls->listPane()->getInnerContainer()->getChildren())
            out.push_back(textIn(cell.get(), "Name_Label"));
        return out;
    }

    mora::RoleSoulLayer* souls = nullptr;
};

TEST_F(RoleSoulLayerTest, SlotsShowTheWornSoulsByTheirWholeIdAndGrade) {
    hold(role(), {});
    holdSouls({}, {soulOf(1, 803, Slot::WEAPON, 12, 0, 2), soulOf(2, 801, Slot::RRING, 3, 0, 0)});
    openSouls();
    engine::Node* weapon = slotNode(Slot::WEAPON);
    ASSERT_TRUE(weapon->isVisible());
    EXPECT_EQ(frameIn(weapon, "Equip_Sprite"), "803.png");
    // The frame pads the tier to two digits, "03.png" for 3, while the label shows it plain. The
    // "+2" below is the guide grade, a separate value given last to soulOf.
    EXPECT_EQ(frameIn(weapon, "Color_Sprite"), "03.png");
    EXPECT_EQ(textIn(weapon, "Level_Label"), "Lv12");
    EXPECT_EQ(textIn(weapon, "Strengthen_Label"), "+2");
    EXPECT_TRUE(weapon->findDeep("Grade_Title")->isVisible());
    EXPECT_EQ(textIn(weapon, "Grade_Label"), "3");
    // Guide grade 0 shows no suffix.
    EXPECT_EQ(textIn(slotNode(Slot::RRING), "Strengthen_Label"), "");
    EXPECT_FALSE(slotNode(Slot::HELMET)->isVisible());
    EXPECT_TRUE(attributesShown());
    EXPECT_FALSE(listShown());

    // A worn soul's tier changed by the service shows at the next redraw.
    apply({FS::change("wearSoul", Json::array({soulOf(1, 805, Slot::WEAPON, 12, 0, 3)}))},
          {FS::event("Update_WearSoul")});
    // The node fetched before the change is read again: the redraw fills the same picture.
    EXPECT_EQ(frameIn(weapon, "Color_Sprite"), "05.png");
    EXPECT_EQ(textIn(weapon, "Grade_Label"), "5");
    EXPECT_EQ(textIn(weapon, "Strengthen_Label"), "+3");
    // The change replaces the whole set of worn souls, so the ring's soul, absent from it, is gone
    // and its slot hides.
    EXPECT_FALSE(slotNode(Slot::RRING)->isVisible());
}

TEST_F(RoleSoulLayerTest, TheListIsTheWholeSoulBagAndASlotTapOpensTheWornSoulsCard) {
    hold(role(), {});
    holdSouls({soulOf(10, 801, 0, 1, 0, 0), soulOf(11, 802, 0, 4, 0, 2)},
              {soulOf(1, 803, Slot::HELMET, 12)});
    openSouls();
    // An empty slot opens nothing and still lists the soul bag.
    tapSouls("Weapon_Button");
    EXPECT_FALSE(card());
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(attributesShown());
    EXPECT_EQ(listed(), (Strings{"狮龙王", "火焰神+2"}));
    const auto& cells = souls->listPane()->getInnerContainer()->getChildren();
    ASSERT_EQ(cells.size(), 2u);
    const float top = souls->listPane()->getInnerContainerSize().height;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Rows go down from the inner height in steps of 140, the first one at the very top.
        EXPECT_FLOAT_EQ(cells[i]->getPositionY(), top - 140.f * i);
        EXPECT_FLOAT_EQ(cells[i]->getPositionX(), 138.f);
        EXPECT_FLOAT_EQ(cells[i]->getScale(), 0.85f);
    }
    EXPECT_EQ(textIn(cells[1].get(), "Grade_Label"), "阶位：2");
    EXPECT_EQ(textIn(cells[1].get(), "Level_Label"), "Lv4");

    tapSouls("Helmet_Button");
    ASSERT_TRUE(card());
    EXPECT_EQ(textIn(card(), "EquipName_Label"), "牛魔霸主");
    // A worn soul's card has the take-off title on its left button; a listed soul's card uses the
    // same button to wear.
    EXPECT_EQ(frameIn(card()->findDeep("Left_Button"), "LeftBtn_Title"),
              "soul_btnsprite_unwear.png");
    // The list under the card is the same whichever slot.
    EXPECT_EQ(listed(), (Strings{"狮龙王", "火焰神+2"}));
}

TEST_F(RoleSoulLayerTest, BeforeASlotIsChosenAListedSoulOpensNothing) {
    hold(role(), {});
    holdSouls({soulOf(10, 801)});
    openSouls();
    // The event raises the list without a slot tap, which is how a listed soul can be tapped while
    // no slot is chosen.
    apply({}, {FS::event("Update_Soul")});
    ASSERT_TRUE(listShown());
    tapSouls("Soul_Cell_0");
    // The chosen slot is still NOTHING, so a wear would have no target; the tap ends without a
    // card or a request.
    EXPECT_FALSE(card());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RoleSoulLayerTest, WearingAListedSoulRedrawsTheSlotAndARefusalIsPutRight) {
    hold(role(), {});
    holdSouls({soulOf(10, 801, 0, 5), soulOf(11, 802, 0, 7)}, {soulOf(1, 803, Slot::SHOE, 12)});
    openSouls();
    // This tap chooses the slot for the wear. It also opens the card of the soul worn there, which
    // is closed to get at the list.
    tapSouls("Shoe_Button");
    card()->clear();
    app.step();
    tapSouls("Soul_Cell_1");
    ASSERT_TRUE(card());
    EXPECT_EQ(frameIn(card()->findDeep("Left_Button"), "LeftBtn_Title"), "equip_wear_title.png");
    app.tapIn(card(), "Left_Button");
    app.step();
    ASSERT_EQ(server.requestsOf("soulWear").size(), 1u);
    // The request names the slot as well as the soul, because a listed soul is not tied to one.
    EXPECT_EQ(server.requestsOf("soulWear")[0].args,
              (Json{{"serverId", 11}, {"slot", Slot::SHOE}}));
    EXPECT_FALSE(card());
    // The slot already shows the new soul with its level 7, before any answer: the store was
    // changed locally.
    EXPECT_EQ(frameIn(slotNode(Slot::SHOE), "Equip_Sprite"), "802.png");
    EXPECT_EQ(textIn(slotNode(Slot::SHOE), "Level_Label"), "Lv7");
    EXPECT_TRUE(attributesShown());

    // The service refused: its answer carries the souls as it holds them.
    apply(
        {FS::change("soulBag", Json::array({soulOf(10, 801, 0, 5), soulOf(11, 802, 0, 7)})),
         FS::change("wearSoul", Json::array({soulOf(1, 803, Slot::SHOE, 12)}))},
        {FS::event("Error_Info", "3031"), FS::event("Update_WearSoul"), FS::event("Update_Soul")});
    // The answer carries both lists whole, so the old soul is back on the slot and soul 11 is back
    // in the bag in its old place.
    EXPECT_EQ(frameIn(slotNode(Slot::SHOE), "Equip_Sprite"), "803.png");
    EXPECT_EQ(listed(), (Strings{"狮龙王", "火焰神"}));
}

TEST_F(RoleSoulLayerTest, TakingOffNeedsRoomInTheSoulBag) {
    struct Case {
        int capacity;
        bool moves;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        hold(role({{"soulCapacity", c.capacity}}), {});
        holdSouls({soulOf(10, 801)}, {soulOf(1, 803, Slot::NECKLACE, 12)});
        openSouls();
        tapSouls("Necklace_Button");
        ASSERT_TRUE(card());
        app.tapIn(card(), "Left_Button");
        app.step();
        // The log still holds the request of the first pass, so the last entry is read. It is sent
        // whether or not there is room, and the card closes either way.
        EXPECT_EQ(server.requestsOf("soulUnWear").back().args, (Json{{"serverId", 1}}));
        EXPECT_FALSE(card());
        EXPECT_EQ(slotNode(Slot::NECKLACE)->isVisible(), !c.moves);
        // A soul taken off goes to the end of the bag, so it is listed last.
        EXPECT_EQ(listed(), c.moves ? (Strings{"狮龙王", "牛魔霸主"}) : (Strings{"狮龙王"}));
        EXPECT_TRUE(listShown());
        souls->clear();
        app.step();
    }
}

TEST_F(RoleSoulLayerTest, TheTabGoesBackAndBackClosesLeavingOtherListeners) {
    hold(role(), {});
    holdSouls({});
    openSouls();
    // Both ways of leaving take the layer off its host; the reference keeps it alive for the check
    // of its parent.
    engine::RefPtr<mora::RoleSoulLayer> kept(souls);
    tapSouls("Soul_Button");
    EXPECT_EQ(kept->getParent(), nullptr);
    auto* equipment = engine::test::childOf<mora::RoleLayer>(host.get());
    ASSERT_TRUE(equipment);
    // The equipment view is closed before the counts are taken, so that its own listeners don't
    // distort them.
    equipment->clear();
    app.step();

    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const char* heard[] = {"Update_WearSoul", "Update_Soul", "Update_Role", "Equip_AttributeChange",
                           "Wash_Pk_Value"};
    std::vector<size_t> before;
    // Counted before the view opens, so that equal counts after closing show that it removed what
    // it added.
    for (const char* name : heard) before.push_back(events.customListenerCount(name));
    openSouls();
    int checks = 0, others = 0;
    auto check =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    auto other =
        events.addCustomListener("Update_Soul", [&](const engine::EventCustom&) { ++others; });
    kept = souls;
    tapSouls("Back_Button");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(kept->getParent(), nullptr);
    // Only the view's own five go; the other owner's "Update_Soul" stays.
    for (size_t i = 0; i < std::size(heard); ++i) {
        // The test's own listener is still registered for "Update_Soul", so that name is expected
        // one above its earlier count and the other four exactly at it.
        const size_t extra = std::string(heard[i]) == "Update_Soul" ? 1 : 0;
        EXPECT_EQ(events.customListenerCount(heard[i]), before[i] + extra) << heard[i];
    }
    dispatch("Update_Soul");
    EXPECT_EQ(others, 1);
    // Both listeners capture local counters by reference and must not outlive the test.
    events.removeListener(check);
    events.removeListener(other);
}

}  // namespace
}  // namespace equiptest
