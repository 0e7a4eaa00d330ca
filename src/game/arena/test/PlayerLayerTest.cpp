// The player views through real touches: the own sheet filled at once, another player's sheet
// waiting for "Player_Data" and filled again at each arrival, the fill table, the slot
// pictures and their cards, the toggle between the two sheets and Back, each ending only the
// sheet's own registration.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/arena/PlayerSoulLayer.h"
#include "src/moraDefine.h"
#include "tests/client/SoulViewFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

namespace Slot = mora::WearRegion;
using mora::PlayerType::ENEMY;
using mora::PlayerType::SELF;

class PlayerLayerTest : public SoulViewFixture {
protected:
    // Another player as "getPlayerData" brings it: the record with its worn pieces and souls.
    static void arrive(const Json& record, const std::vector<Json>& worn,
                       const std::vector<Json>& souls = {}) {
        // Works on a copy of the record, so the same role() builder serves the own character and
        // the other player. No frame is run here; callers step the app before they check the
        // sheet.
        Json player = record;
        player["wearEquip"] = Json(worn);
        player["wearSoul"] = Json(souls);
        apply({FS::change("playerData", player)}, {FS::event("Player_Data")});
    }
    void dispatch(const std::string& event) {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom(event);
        app.step();
    }
    // Without an id the own sheet opens; with one the sheet asks the server for that player.
    mora::PlayerLayer* open(std::optional<int> roleId) {
        mora::PlayerLayer::openFor(host.get(), roleId);
        app.step();
        return sheet();
    }
    // Looked up by type on every call, so null tells that the sheet has left the host. A pointer
    // kept from open() could not tell that.
    mora::PlayerLayer* sheet() const {
        return engine::test::childOf<mora::PlayerLayer>(host.get());
    }
    mora::PlayerSoulLayer* soulSheet() const {
        return engine::test::childOf<mora::PlayerSoulLayer>(host.get());
    }
    void tapOn(engine::Node* on, const std::string& name) {
        app.tapIn(on, name);
        app.step();
    }
    // A missing node, or one that is not a sprite, also reads as not flipped, so the tests check
    // the sprite's frame as well.
    static bool flipped(engine::Node* under, const std::string& name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(under->findDeep(name));
        return sprite && sprite->isFlippedX();
    }
    // The pictures standing on a slot button.
    static int picturesOn(engine::Node* sheet, const std::string& button) {
        int n = 0;
        // Only the children named "WearNode" count; whatever else the layout puts on the button is
        // left out.
        for (const auto& child : sheet->findDeep(button)->getChildren())
            if (child->getName() == "WearNode") ++n;
        return n;
    }
    // Other owners may listen to the same event, so tests compare this with a count taken earlier
    // instead of expecting a fixed number.
    size_t playerDataListeners() const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(
            "Player_Data");
    }
};

TEST_F(PlayerLayerTest, TheOwnSheetSendsNothingAndIsCompleteWhenAdded) {
    hold(role({{"sex", 1}, {"critDam", 150}}), {}, {piece(1, 2011, Slot::WEAPON, 0)});
    const size_t before = playerDataListeners();
    mora::PlayerLayer* own = open(std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_TRUE(server.requestsOf("getPlayerData").empty());
    // The own sheet has its data at once and waits for no arrival, so it adds no listener.
    EXPECT_EQ(playerDataListeners(), before);
    EXPECT_EQ(textIn(own, "Name_Label"), "测试者");
    EXPECT_EQ(textIn(own, "Level_Label"), "20级");
    EXPECT_EQ(textIn(own, "Power_Label"), "4321");
    EXPECT_EQ(textIn(own, "Hp_Label"), "5000/5000");
    EXPECT_EQ(textIn(own, "Mp_Label"), "300/300");
    EXPECT_EQ(textIn(own, "Attack_Label"), "11-22");
    // The warrior's sheet shows the physical attack, 11-22; the magician in the next test shows
    // 33-44 under another title, so the class picks both the range and the title.
    EXPECT_EQ(frameIn(own, "Attack_Title"), "role_pattack_title.png");
    // Rates in hundredths of a percent: 1234 is 12.3%, a critical damage of 150 is 1.5%.
    EXPECT_EQ(textIn(own, "Crit_Label"), "12.3%");
    EXPECT_EQ(textIn(own, "CritDam_Label"), "1.5%");
    EXPECT_EQ(frameIn(own, "Role_Sprite"), "player_warrior_f.png");
    EXPECT_FALSE(flipped(own, "Role_Sprite"));
    // Strengthen level 0 shows no "+0".
    engine::Node* weapon = own->wearTable.at(Slot::WEAPON);
    EXPECT_TRUE(weapon->isVisible());
    // The picture number is the template id without its thousands: 2011 gives 11 here, and 1216
    // gives 216 in the next test.
    EXPECT_EQ(frameIn(weapon, "Equip_Sprite"), "11.png");
    EXPECT_EQ(textIn(weapon, "Strengthen_Label"), "");
    // An empty slot still has its node in the table, only hidden, so at() finds it.
    EXPECT_FALSE(own->wearTable.at(Slot::HELMET)->isVisible());
    // The own worn piece opens the card shown only.
    tapOn(own, "Weapon_Button");
    auto* card = engine::test::childOf<mora::EquipTipsLayer>(own);
    ASSERT_TRUE(card);
    // Compares the record itself, so the card must show the piece held in the store for that slot.
    EXPECT_EQ(card->record(), mora::GlobalData::getInstance()->getWearEquip(Slot::WEAPON));
}

TEST_F(PlayerLayerTest, AnotherPlayersSheetWaitsThenFillsAtEachArrival) {
    hold(role(), {});
    mora::PlayerLayer* other = open(42);
    ASSERT_TRUE(other);
    ASSERT_EQ(server.requestsOf("getPlayerData").size(), 1u);
    EXPECT_EQ(server.requestsOf("getPlayerData")[0].args, (Json{{"roleId", 42}}));
    // The waiting frame: no figure, no class title, no slot pictures.
    EXPECT_FALSE(other->findDeep("Role_Sprite")->isVisible());
    EXPECT_FALSE(other->findDeep("Job_Title")->isVisible());
    // While waiting the table has no entries at all, unlike an empty slot on a filled sheet, which
    // has a hidden one.
    EXPECT_TRUE(other->wearTable.empty());

    arrive(role({{"roleId", 42}, {"name", "对手"}, {"occupation", 2}, {"sex", 0}}),
           {piece(5, 1216, Slot::WEAPON, 3), piece(6, 2011, Slot::HELMET, 0)});
    app.step();
    EXPECT_EQ(textIn(other, "Name_Label"), "对手");
    EXPECT_EQ(frameIn(other, "Job_Title"), "role_magician_title.png");
    EXPECT_EQ(frameIn(other, "Attack_Title"), "role_mattack_title.png");
    EXPECT_EQ(textIn(other, "Attack_Label"), "33-44");
    EXPECT_EQ(frameIn(other, "Role_Sprite"), "player_magician_m.png");
    // Sex 0 is drawn mirrored with the "_m" frame; the sheet of sex 1 above uses "_f" unmirrored.
    EXPECT_TRUE(flipped(other, "Role_Sprite"));
    engine::Node* weapon = other->wearTable.at(Slot::WEAPON);
    EXPECT_EQ(frameIn(weapon, "Equip_Sprite"), "216.png");
    EXPECT_EQ(textIn(weapon, "Strengthen_Label"), "+3");
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // "Lv" and leaves the number open.
    EXPECT_EQ(textIn(weapon, "Level_Label").rfind("Lv", 0), 0u);

    // A second arrival refills: the helmet went, every slot still carries one picture.
    arrive(role({{"roleId", 42}, {"name", "对手"}, {"occupation", 2}}),
           {piece(5, 1216, Slot::WEAPON, 4)});
    app.step();
    // The entry from the first arrival stays in the table and is hidden, rather than keeping the
    // old helmet in view.
    EXPECT_FALSE(other->wearTable.at(Slot::HELMET)->isVisible());
    EXPECT_EQ(textIn(other->wearTable.at(Slot::WEAPON), "Strengthen_Label"), "+4");
    // A refill that added pictures without replacing the old ones would count 2 here. The ring
    // slot was empty both times and still has its one hidden picture.
    for (const char* button : {"Weapon_Button", "Helmet_Button", "RRing_Button"})
        EXPECT_EQ(picturesOn(other, button), 1) << button;

    // The other player's piece opens the card of the fetched player's slot.
    tapOn(other, "Weapon_Button");
    auto* card = engine::test::childOf<mora::EquipTipsLayer>(other);
    ASSERT_TRUE(card);
    // The fetched player's pieces are held apart from the own ones, so the card must come from the
    // other player's slot.
    EXPECT_EQ(card->record(), mora::GlobalData::getInstance()->getOtherWearEquip(Slot::WEAPON));
    // The first card has to be gone before the next tap, or the check for no card would find it.
    card->removeFromParent();
    app.step();
    // An empty slot opens nothing.
    tapOn(other, "Helmet_Button");
    EXPECT_FALSE(engine::test::childOf<mora::EquipTipsLayer>(other));
}

TEST_F(PlayerLayerTest, AClassTheTablesLackKeepsTheLaidOutAttackAndDrawsClassOneFrames) {
    hold(role(), {});
    mora::PlayerLayer* other = open(42);
    // The texts of the waiting sheet are the expected values below, so the test does not depend on
    // what the layout file says.
    const std::string laidOut = textIn(other, "Attack_Label");
    const std::string title = frameIn(other, "Attack_Title");
    arrive(role({{"roleId", 42}, {"occupation", 7}, {"sex", 1}}), {});
    app.step();
    EXPECT_EQ(textIn(other, "Attack_Label"), laidOut);
    EXPECT_EQ(frameIn(other, "Attack_Title"), title);
    // Class 7 falls back to the class one frames for the title and the figure, but the sex still
    // counts: sex 1 gives the "_f" figure.
    EXPECT_EQ(frameIn(other, "Job_Title"), "role_warrior_title.png");
    EXPECT_EQ(frameIn(other, "Role_Sprite"), "player_warrior_f.png");
}

TEST_F(PlayerLayerTest, RoleSoulRoleShowsTheSamePlayerWithoutANewRequest) {
    hold(role(), {});
    // Another owner of the event keeps its listener through every way out of the sheets.
    int heard = 0;
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto other = dispatcher.addCustomListener("Player_Data", [&](const auto&) { ++heard; });
    // Counted after the test's own listener was added, so returning to this number means that one
    // is still there and the sheet's is gone.
    const size_t before = playerDataListeners();

    mora::PlayerLayer* sheet1 = open(42);
    // Before the player came the soul toggle does nothing.
    tapOn(sheet1, "Soul_Button");
    EXPECT_EQ(sheet(), sheet1);
    EXPECT_FALSE(soulSheet());

    arrive(role({{"roleId", 42}, {"name", "对手"}}), {piece(5, 2011, Slot::WEAPON)},
           {soulOf(9, 803, Slot::RRING, 12, 0, 2)});
    app.step();
    tapOn(sheet1, "Soul_Button");
    mora::PlayerSoulLayer* souls = soulSheet();
    ASSERT_TRUE(souls);
    EXPECT_FALSE(sheet());
    // Switching to the soul sheet already ends the role sheet's registration; it does not wait for
    // Back.
    EXPECT_EQ(playerDataListeners(), before);
    EXPECT_EQ(textIn(souls, "Name_Label"), "对手");
    engine::Node* ring = souls->wearTable.at(Slot::RRING);
    EXPECT_EQ(frameIn(ring, "Equip_Sprite"), "803.png");
    EXPECT_EQ(textIn(ring, "Grade_Label"), "3");
    EXPECT_EQ(textIn(ring, "Strengthen_Label"), "+2");
    // The player wears a weapon but no soul in that slot, so the soul sheet must not mix in the
    // equipment.
    EXPECT_FALSE(souls->wearTable.at(Slot::WEAPON)->isVisible());
    tapOn(souls, "RRing_Button");
    auto* card = engine::test::childOf<mora::SoulTipsLayer>(souls);
    ASSERT_TRUE(card);
    // The card is closed first so that the next tap reaches the sheet's own button.
    card->clear();
    app.step();

    tapOn(souls, "Soul_Button");
    mora::PlayerLayer* sheet2 = sheet();
    ASSERT_TRUE(sheet2);
    EXPECT_FALSE(soulSheet());
    EXPECT_EQ(textIn(sheet2, "Name_Label"), "对手");
    // The second role sheet is filled from the player already stored, so the request count stays
    // at the one from open(42).
    EXPECT_EQ(server.requestsOf("getPlayerData").size(), 1u);
    // The last role sheet holds no registration: a later arrival leaves it as it is.
    EXPECT_EQ(playerDataListeners(), before);
    arrive(role({{"roleId", 43}, {"name", "别人"}}), {});
    app.step();
    EXPECT_EQ(textIn(sheet2, "Name_Label"), "对手");

    tapOn(sheet2, "Back_Button");
    EXPECT_FALSE(sheet());
    EXPECT_EQ(playerDataListeners(), before);
    // One call for the arrival of player 42 and one for 43: the test's listener went on hearing
    // after the sheets had ended theirs.
    EXPECT_EQ(heard, 2);
    dispatcher.removeListener(other);
}

TEST_F(PlayerLayerTest, NeitherSheetShowsTheOwnCharactersLuckAndWashButtons) {
    hold(role(), {});
    mora::PlayerLayer* own = open(std::nullopt);
    ASSERT_TRUE(own);
    // The nodes must exist in the layout and be hidden; a button missing from it would be a null
    // dereference here.
    for (const char* button : {"Luck_Button", "Kill_Button"})
        EXPECT_FALSE(own->findDeep(button)->isVisible()) << button;
    tapOn(own, "Soul_Button");
    mora::PlayerSoulLayer* souls = soulSheet();
    ASSERT_TRUE(souls);
    for (const char* button : {"Luck_Button", "Kill_Button"})
        EXPECT_FALSE(souls->findDeep(button)->isVisible()) << button;
}

TEST_F(PlayerLayerTest, BackWhileWaitingEndsOnlyTheSheetsRegistration) {
    hold(role(), {});
    const size_t before = playerDataListeners();
    mora::PlayerLayer* waiting = open(42);
    // The waiting sheet adds exactly one listener, and Back has to take away that one before any
    // player arrives.
    EXPECT_EQ(playerDataListeners(), before + 1);
    tapOn(waiting, "Back_Button");
    EXPECT_FALSE(sheet());
    EXPECT_EQ(playerDataListeners(), before);
}

TEST_F(PlayerLayerTest, TheOwnSoulSheetShowsTheOwnWornSoulsCloseOnly) {
    hold(role(), {});
    holdSouls({}, {soulOf(1, 801, Slot::WEAPON, 3, 0, 0)});
    mora::PlayerLayer* own = open(std::nullopt);
    tapOn(own, "Soul_Button");
    mora::PlayerSoulLayer* souls = soulSheet();
    ASSERT_TRUE(souls);
    // As with equipment, strengthen level 0 leaves the label empty instead of showing "+0".
    EXPECT_EQ(textIn(souls->wearTable.at(Slot::WEAPON), "Strengthen_Label"), "");
    tapOn(souls, "Weapon_Button");
    EXPECT_TRUE(engine::test::childOf<mora::SoulTipsLayer>(souls));
    tapOn(souls, "Helmet_Button");
    // The own soul sheet is filled from the souls already held, so neither opening it nor
    // switching to it asks the server.
    EXPECT_TRUE(server.requestsOf("getPlayerData").empty());
}

}  // namespace
}  // namespace equiptest
