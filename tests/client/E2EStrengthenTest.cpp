// Strengthening and rank-up against the local service over loopback, from the character
// screen on a seeded bag and a fixed seed: presses until a protected failure, an unprotected
// failure and a success have each come, the weapon slot's label following every answer; then
// a rank-up with every material held, and one with a single material that the service
// refuses, changing nothing.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/strengthen/EquipUpgradeLayer.h"
#include "src/game/strengthen/StrengthenLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using nlohmann::json;

constexpr double kWallLimit = 60;
// Bounds the loop in the first test. It ends early once all three outcomes have come; if 60
// presses do not bring them, the flags still false fail the checks after the loop instead of the
// test pressing on without end.
constexpr int kPresses = 60;

// Both tests enter the game through openRole() and then compare two views of the same piece: what
// the screens print, read by slotLabel() and textOf(), and what the client's store holds, read by
// weaponLevel() or by server id.
class E2EStrengthen : public entry_test::LocalServiceFixture {
protected:
    E2EStrengthen()
        : LocalServiceFixture(30, {"Start_Battle", "Strengthen_Update", "Update_Equip"},
                              kWallLimit) {}

    // Waits for the first fight to be announced before it taps, so the entry has been answered by
    // then. The ASSERT macros need a void function, so this one uses EXPECT and callers must check
    // the returned pointer, which is null when the screen did not open.
    mora::RoleLayer* openRole() {
        app.run(mora::LoadingScene::create());
        EXPECT_TRUE(waitFor([&] { return hub() != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
        tapIn(hub(), "Role_Button");
        return childOf<mora::RoleLayer>(hub());
    }
    // Reads the label drawn on the slot, not the store, so a screen that missed an update shows
    // up. "?" means there is no such label; an empty string is a real answer, the one expected at
    // level 0.
    static std::string slotLabel(mora::RoleLayer* role) {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(
            role->wearTable.at(mora::WearRegion::WEAPON)->findDeep("Strengthen_Label"));
        return label ? label->getString() : "?";
    }
    static std::string textOf(engine::Node* under, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(under->findDeep(name));
        return text ? text->getString() : "?";
    }
    // Gives -1 when no weapon is worn, since 0 is a level a piece can really have.
    static int weaponLevel() {
        const mora::EquipItem* sword =
            mora::GlobalData::getInstance()->getWearEquip(mora::WearRegion::WEAPON);
        return sword ? sword->getStrengthenLevel() : -1;
    }
};

TEST_F(E2EStrengthen, ProtectedAndUnprotectedFailuresAndASuccessMoveTheSlotsLabel) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("strengthener", "强化者"));
    // The sword starts at +10, which leaves room to move both ways. With 5000 of each stone, 60
    // presses could use up to 83 of each a press before running out, so the outcomes depend on the
    // draws and not on the stock.
    ASSERT_NO_FATAL_FAILURE(seedStoredRole([&](auto& record, auto& state, mserver::Storage& s) {
        json sword = mserver::EquipTables::entry(2011, s.nextEquipServerId());
        sword["slot"] = mora::WearRegion::WEAPON;
        sword["strengthenLevel"] = 10;
        state["wearEquip"] = {sword};
        state["tools"] = {{{"toolsId", 1020}, {"quantity", 5000}},
                          {{"toolsId", 1021}, {"quantity", 5000}}};
        state["colorSettings"] = {1, 1, 1, 1};
        record["gold"] = 100000000;
    }));
    mora::RoleLayer* role = openRole();
    ASSERT_TRUE(role);
    EXPECT_EQ(slotLabel(role), "+10");
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Weapon_Button"));
    // The button is looked up under the card because its name says nothing about the action. For
    // the worn weapon the card's right button opens strengthening; in the rank-up test the left
    // button of a bag piece's card opens the upgrade screen.
    ASSERT_NO_FATAL_FAILURE(tapIn(role->findDeep("Panel_Tips"), "Right_Button"));
    mora::StrengthenLayer* screen = childOf<mora::StrengthenLayer>(role);
    ASSERT_TRUE(screen);

    bool protectedFailure = false, unprotectedFailure = false, success = false;
    // The test's own record of the check box, which is not read back from the screen, so the box
    // must start unticked. First press: false equals false, so it is tapped and becomes true.
    // After a protected failure: true equals true, so it is tapped back to false. From then on the
    // two differ and the box is left alone.
    bool ticked = false;
    for (int press = 0; press < kPresses && !(protectedFailure && unprotectedFailure && success);
         ++press) {
        // Protect until a protected failure came, then leave the box unticked.
        if (ticked == protectedFailure) {
            ASSERT_NO_FATAL_FAILURE(tapIn(screen, "Protect_Check"));
            ticked = !ticked;
        }
        const int before = weaponLevel();
        // Counted before the tap, so that the wait below ends on the answer to this press. Asking
        // whether the event was ever heard would be true at once from the second press on.
        const size_t answers = times("Strengthen_Update");
        ASSERT_NO_FATAL_FAILURE(tapIn(screen, "Strengthen_Button"));
        ASSERT_TRUE(waitFor([&] { return times("Strengthen_Update") > answers; })) << errors.size();
        app.step();
        const int after = weaponLevel();
        // The level alone tells the outcome. From 10, a success gives 11 with or without the box,
        // a protected failure stays at 10 and an unprotected one gives 9.
        if (after == before + 1) {
            success = true;
        } else if (ticked) {
            EXPECT_EQ(after, before);
            protectedFailure = true;
        } else {
            EXPECT_EQ(after, before - 1);
            unprotectedFailure = true;
        }
        // The two texts differ at level 0: the slot's label is then empty, while the name on the
        // screen still carries its "+0".
        EXPECT_EQ(slotLabel(role), after > 0 ? "+" + std::to_string(after) : "");
        EXPECT_EQ(textOf(screen, "Before_Name"), "新手剑+" + std::to_string(after));
    }
    EXPECT_TRUE(protectedFailure);
    EXPECT_TRUE(unprotectedFailure);
    EXPECT_TRUE(success);
    EXPECT_TRUE(errors.empty());
}

TEST_F(E2EStrengthen, ARankUpWithEveryMaterialAndOneWithASingleMaterial) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("rankupper", "升阶者"));
    // Kept outside the seeding lambda because the pieces are found again by server id: both start
    // as 2711, and a rank-up changes the equip id.
    int64_t first = 0, second = 0;
    ASSERT_NO_FATAL_FAILURE(seedStoredRole([&](auto& record, auto& state, mserver::Storage& s) {
        first = s.nextEquipServerId();
        second = s.nextEquipServerId();
        json ranked = mserver::EquipTables::entry(2711, first);
        // A level to carry over: the piece must come out as 2811 and still be at 6.
        ranked["strengthenLevel"] = 6;
        state["equipBag"] = {ranked, mserver::EquipTables::entry(2711, second)};
        // Enough for one rank-up. It takes 5 of 1023 and all 10 of 1019, so the second attempt has
        // 5 and 0 to offer.
        state["tools"] = {{{"toolsId", 1023}, {"quantity", 10}},
                          {{"toolsId", 1019}, {"quantity", 10}}};
        state["colorSettings"] = {1, 1, 1, 1};
        record["level"] = 30;
    }));
    mora::RoleLayer* role = openRole();
    ASSERT_TRUE(role);
    mora::GlobalData* store = mora::GlobalData::getInstance();

    // Goes from the weapon slot's list through the piece's card to the upgrade screen and
    // confirms. That screen closes on the tap itself, which says nothing of the answer, so the
    // caller waits for the result. A failed ASSERT leaves just this lambda, hence the wrapper
    // around both calls.
    auto rankUp = [&](int64_t serverId) {
        ASSERT_NO_FATAL_FAILURE(tapIn(role, "Weapon_Button"));
        int cell = -1;
        // The cell is looked up anew on every call, as the first rank-up may have moved the
        // pieces. The index in the store is also the number in the cell's name.
        for (int i = 0; i < store->getEquipItemCount(); ++i)
            if (store->getEquipItem(i)->getServerId() == serverId) cell = i;
        ASSERT_GE(cell, 0);
        const mora::EquipItem* piece = store->getEquipItem(cell);
        ASSERT_NO_FATAL_FAILURE(tapIn(role, "Equip_Cell_" + std::to_string(cell)));
        ASSERT_EQ(piece->getServerId(), serverId);
        ASSERT_NO_FATAL_FAILURE(tapIn(role->findDeep("Panel_Tips"), "Left_Button"));
        mora::EquipUpgradeLayer* screen = childOf<mora::EquipUpgradeLayer>(role);
        ASSERT_TRUE(screen);
        ASSERT_NO_FATAL_FAILURE(tapIn(screen, "Sure_Button"));
        EXPECT_EQ(childOf<mora::EquipUpgradeLayer>(role), nullptr);
    };

    ASSERT_NO_FATAL_FAILURE(rankUp(first));
    ASSERT_TRUE(waitFor([&] {
        const mora::EquipItem* p = store->getEquipItemForId(static_cast<int>(first));
        return p && p->getEquipId() == 2811;
    })) << errors.size();
    EXPECT_EQ(store->getEquipItemForId(static_cast<int>(first))->getStrengthenLevel(), 6);
    EXPECT_EQ(store->getToolsItemCountForId(1023), 5);
    EXPECT_EQ(store->getToolsItemCountForId(1019), 0);

    // 5 of 1023 still held: the screen sends, the service wants the 1019 as well.
    ASSERT_NO_FATAL_FAILURE(rankUp(second));
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    // The list is not cleared during this test, so exactly one entry also shows that the first
    // rank-up raised no error.
    EXPECT_EQ(errors, std::vector<std::string>{"3020"});
    EXPECT_EQ(store->getEquipItemForId(static_cast<int>(second))->getEquipId(), 2711);
    EXPECT_EQ(store->getToolsItemCountForId(1023), 5);
}

}  // namespace
