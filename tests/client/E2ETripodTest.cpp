// The tripod against the local service over loopback, from the hub on a seeded role: two
// plain pieces melted from the tripod button, the worn artifact's first tier refined from its
// card on the character screen, then the artifact raised once with a bag artifact fed to it.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/game/MainScene.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/game/tripod/SmeltingLayer.h"
#include "src/game/tripod/SwallowLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::below;
using engine::test::childOf;
using json = nlohmann::json;

constexpr double kWallLimit = 30;
constexpr int kArtifactSword = 101;  // a warrior's weapon of quality 2
// Pieces that melting accepts, one weapon and one ring, in contrast to the artifact, which it must
// leave in the bag.
constexpr int kPlainSword = 2011;
constexpr int kPlainRing = 2070;

class E2ETripod : public entry_test::LocalServiceFixture {
protected:
    E2ETripod()
        : LocalServiceFixture(
              31, {"Start_Battle", "Tripod_Update", "Smelting_Up", "Tripod_Swallow"}, kWallLimit) {}

    // Steps the app once after the tap, so that a screen it opened or closed can be looked up on
    // the next line. A failed ASSERT leaves this method alone, so calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // The placeholder for a missing label cannot be mistaken for an empty one.
    static std::string text(engine::Node* under, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(under->findDeep(name));
        return t ? t->getString() : "<none>";
    }
};

TEST_F(E2ETripod, MeltRefineATierAndRaiseOnceFromTheHub) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("tripodplayer", "炼鼎者"));
    int64_t worn = 0, feed = 0;
    std::vector<int64_t> plain;
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([&](auto& record, auto& state, mserver::Storage& storage) {
            // The ids are drawn while the store is being seeded and kept outside, since the test
            // later tells the two artifacts, which share one equip id, apart by them.
            worn = storage.nextEquipServerId();
            feed = storage.nextEquipServerId();
            plain = {storage.nextEquipServerId(), storage.nextEquipServerId()};
            json sword = mserver::EquipTables::entry(kArtifactSword, worn);
            sword["slot"] = mora::WearRegion::WEAPON;
            state["wearEquip"] = {sword};
            // The order in the bag matters to the slot checks below: artifact at 0, sword at 1,
            // ring at 2.
            state["equipBag"] = {mserver::EquipTables::entry(kArtifactSword, feed),
                                 mserver::EquipTables::entry(kPlainSword, plain[0]),
                                 mserver::EquipTables::entry(kPlainRing, plain[1])};
            state["colorSettings"] = {1, 1, 1, 1};
            record["gold"] = 1'000'000;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    EXPECT_EQ(store->getTripodData()->getLeveL(), 1);

    // Melting: the two plain pieces fill the slots from the bag's end; the artifact stays.
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Tripod_Button"));
    auto* melting = childOf<mora::MeltingLayer>(hub());
    ASSERT_TRUE(melting);
    // Counting from the end, the ring at bag index 2 takes slot 0 and the sword at index 1 takes
    // slot 1. The artifact at index 0 is passed over, so slot 2 is empty, which reads as -1.
    EXPECT_EQ(melting->slotPiece(0), plain[1]);
    EXPECT_EQ(melting->slotPiece(1), plain[0]);
    EXPECT_EQ(melting->slotPiece(2), -1);
    ASSERT_NO_FATAL_FAILURE(tapIn(melting, "DoMelting_Button"));
    // Waits for the end of the animation as well as for the answer, because the label and the
    // slots are read next.
    ASSERT_TRUE(waitFor([&] { return heard("Tripod_Update") && !melting->isAnimating(); }))
        << errors.size();
    EXPECT_TRUE(errors.empty());
    const mora::TripodData* tripod = store->getTripodData();
    // The sum covers both ways to gain. Staying at level 1 with some experience gives more than 1,
    // and so does reaching level 2 with the experience back at 0, where a check of the experience
    // alone would fail.
    EXPECT_GT(tripod->getExp() + tripod->getLeveL(), 1) << "the tripod gained";
    EXPECT_EQ(text(melting->findDeep("Panel_Tripod"), "Exp_Label"),
              std::to_string(tripod->getExp()) + "/" + std::to_string(tripod->getMaxExp()));
    EXPECT_FALSE(store->getEquipItemForId(plain[0]));
    EXPECT_FALSE(store->getEquipItemForId(plain[1]));
    EXPECT_EQ(melting->slotPiece(0), -1) << "only the artifact is left, and it is not melted";
    ASSERT_NO_FATAL_FAILURE(tapIn(melting, "Back_Button"));
    EXPECT_FALSE(childOf<mora::MeltingLayer>(hub()));

    // Refining: the worn sword's card on the character screen opens the screen.
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Role_Button"));
    auto* role = childOf<mora::RoleLayer>(hub());
    ASSERT_TRUE(role);
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Weapon_Button"));
    engine::Node* card = role->findDeep("Panel_Tips");
    ASSERT_TRUE(card);
    ASSERT_NO_FATAL_FAILURE(tapIn(card, "Smelting_Button"));
    auto* smelting = below<mora::SmeltingLayer>(hub());
    ASSERT_TRUE(smelting);
    // Read after the melting and used as the base for both later charges, the refining and the
    // raising.
    const int64_t gold = store->getRoleData()->getGold();
    ASSERT_NO_FATAL_FAILURE(tapIn(smelting, "Smelting_Btn1"));
    ASSERT_TRUE(waitFor([&] { return heard("Smelting_Up"); })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(store->getRoleData()->getGold(), gold - 2400);
    const mora::EquipItem* sword = store->getWearEquip(mora::WearRegion::WEAPON);
    ASSERT_TRUE(sword);
    // The refined value is taken from the store rather than written down here, and both labels
    // must agree with it: a value of 7 would have to read "7%" and "血炼+7%".
    const std::string xue1 = sword->getExtendData("xue1");
    ASSERT_FALSE(xue1.empty());
    EXPECT_EQ(text(smelting, "xue_1"), xue1 + "%");
    EXPECT_EQ(text(smelting, "xue_text"), "血炼+" + xue1 + "%");
    // The refining screen lies over the character screen, so it is closed first, and the hub's
    // buttons are used again after both are gone.
    ASSERT_NO_FATAL_FAILURE(tapIn(smelting, "Back_Button"));
    EXPECT_FALSE(below<mora::SmeltingLayer>(hub()));
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Back_Button"));

    // Spirit raising: the melting tab's swallow tab, the bag artifact fed to the sword.
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Tripod_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::MeltingLayer>(hub()), "Swallow_Button"));
    // The swallow screen is looked up under the hub and not under the melting screen whose tab
    // opened it.
    auto* swallow = childOf<mora::SwallowLayer>(hub());
    ASSERT_TRUE(swallow);
    // Nothing was chosen by hand: the screen has to propose the worn artifact as the one to raise,
    // and the add button then has to pick the other one from the bag as feed.
    EXPECT_EQ(swallow->target(), worn);
    ASSERT_NO_FATAL_FAILURE(tapIn(swallow, "AddEquip_Button"));
    EXPECT_EQ(swallow->feed(0), feed);
    // Copied as a number before the request. The sword itself is fetched again after the answer,
    // so the comparison does not depend on whether the store updates the piece or replaces it.
    const int before = sword->getSwallowExp();
    ASSERT_NO_FATAL_FAILURE(tapIn(swallow, "DoSwallow_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Tripod_Swallow"); })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    sword = store->getWearEquip(mora::WearRegion::WEAPON);
    ASSERT_TRUE(sword);
    EXPECT_GT(sword->getSwallowExp(), before);
    EXPECT_FALSE(store->getEquipItemForId(feed));
    EXPECT_EQ(swallow->feed(0), -1);
    // What the current level needs may be missing, so it is checked before it is read for the
    // right half of the label.
    const auto need = store->getEquipSwallowNeedExp(sword->getSwallowLevel());
    ASSERT_TRUE(need);
    EXPECT_EQ(text(swallow, "Exp_Label"),
              std::to_string(sword->getSwallowExp()) + "/" + std::to_string(*need));
    // Together 2,400 + 200,000 = 202,400 since the balance was read, well within the seeded
    // million.
    EXPECT_EQ(store->getRoleData()->getGold(), gold - 2400 - 10 * 20000)
        << "a fresh artifact is worth the first level's total";
}

}  // namespace
