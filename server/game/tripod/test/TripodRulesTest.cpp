// The tripod's rules on a stored role: melting (the slots' checks, experience and levels,
// what comes back), rerolling and refining a piece (stones, tiers, prices), and raising a
// worn artifact's spirit (target, feeds, gold, levels), each refusal changing nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/Service.h"
#include "server/game/GameConfig.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/fight/test/FightTestTables.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/tripod/TripodRules.h"
#include "server/game/tripod/TripodTables.h"
#include "server/net/ErrorCode.h"

namespace {

using namespace mserver;
using namespace mserver::ErrorCode;
using nlohmann::json;

// Loaded once and shared by the tests. TripodRules keeps a reference to the tables, so they must
// outlive every rules object, which a function-local static does. It throws on failure because
// gtest's ASSERT macros cannot be used in a function that returns a value.
const TripodTables& shipped() {
    static const TripodTables t = [] {
        std::string error;
        auto loaded = TripodTables::load(Service::defaultConfigDir(), error);
        if (!loaded) throw std::runtime_error("tripod tables: " + error);
        return std::move(*loaded);
    }();
    return t;
}

// Templates: 2011 a white level-1 weapon of quality 1; 12012 the same piece's colour 2.
// Looked up from the table so the test follows the shipped rows.
int templateOf(int quality, int minColor = 1) {
    // The lowest matching id wins, and 0 means that no template of that quality and colour was
    // found.
    for (int id = 1; id < 60000; ++id) {
        const auto* t = gameConfig().equipment().equipment(id);
        if (t && t->quality == quality && t->color >= minColor) return id;
    }
    return 0;
}

// Long after the server's opening: spends count only in the totals.
constexpr mserver::Wallet::When kWhen{100 * 86400, 0};

// Slot 0 is used for bag pieces; worn ones get 1 or 2. The tests choose small server ids so that
// cases can name pieces briefly.
json piece(int64_t serverId, int templateId, int slot = 0) {
    json p = EquipTables::entry(templateId, serverId);
    p["slot"] = slot;
    return p;
}

// Runs the rules straight on two JSON values, with no service or client. Tests fill record and
// state, call a rule and compare the values afterwards.
class TripodRulesTest : public ::testing::Test {
protected:
    TripodRulesTest() {
        record = {{"occupation", 1}, {"level", 30}, {"gold", 100000}, {"gem", 100}};
        state = {{"equipBag", json::array()}, {"wearEquip", json::array()}};
    }
    // A new object per call is enough, since it holds nothing but references; the random sequence
    // lives in the fixture and carries on from one call to the next.
    TripodRules rules() { return TripodRules(shipped(), gameConfig().equipment(), random); }
    // For cases that need the code alone: the Melting result is dropped. New ids would start at
    // 901, clear of the ids used in the cases.
    int melt(std::vector<int64_t> slots) {
        TripodRules::Melting out;
        return rules().melt(
            record, state, slots, [this] { return ++nextId; }, out);
    }

    // A fixed seed makes the rolls repeat from run to run.
    FightRandom random{7};
    int64_t nextId = 900;
    json record;
    json state;
};

TEST_F(TripodRulesTest, MeltingRefusesBadSlotsWhole) {
    const int plain = templateOf(1);
    const int artifact = templateOf(2);
    ASSERT_NE(plain, 0);
    ASSERT_NE(artifact, 0);
    state["equipBag"] = {piece(1, plain), piece(2, plain), piece(3, artifact), piece(4, plain)};
    state["equipBag"][3]["locked"] = 1;
    state["wearEquip"] = {piece(5, plain, 1)};
    const json before = state;
    // Several rows put piece 1, which could be melted, before a bad one, so they show that one bad
    // slot refuses the whole melting and piece 1 stays in the bag.
    struct Case {
        std::vector<int64_t> slots;
        int code;
    } cases[] = {
        {{-1, -1, -1, -1, -1, -1}, eREC_MeltingEmpty},
        {{1, 1, -1, -1, -1, -1}, eREC_MeltingNotAllowed},
        {{1, 3, -1, -1, -1, -1}, eREC_MeltingNotAllowed},
        {{1, 4, -1, -1, -1, -1}, eREC_EquipmentLocked},
        {{5, -1, -1, -1, -1, -1}, eREC_EquipmentWeared},
        {{77, -1, -1, -1, -1, -1}, eREC_EquipmentNotExist},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(melt(c.slots), c.code);
        EXPECT_EQ(state, before);
    }
}

TEST_F(TripodRulesTest, MeltingGivesExperienceAndLevelsUpByTheTable) {
    const int plain = templateOf(1);
    const auto* t = gameConfig().equipment().equipment(plain);
    state["equipBag"] = {piece(1, plain), piece(2, plain)};
    // Creates the tripod at level 1, so that its experience can be set below.
    rules().settle(state);
    ASSERT_EQ(state["tripod"]["level"], 1);
    // Experience is placed to land exactly on the threshold: if the level needs 100 and a piece
    // gives 30, it starts at 70, and 70 + 30 reaches level 2 with 0 left over. Reaching the amount
    // is enough; it need not be passed.
    const int64_t each = shipped().meltingExp(t->color, t->level);
    // Just short of level 2, then one piece more.
    state["tripod"]["exp"] = shipped().level(1)->exp - each;
    // The one piece sits in the second slot, behind an empty one, so a leading -1 must be skipped
    // and not end the list.
    TripodRules::Melting out;
    ASSERT_EQ(rules().melt(
                  record, state, {-1, 2, -1, -1, -1, -1}, [] { return 0; }, out),
              0);
    EXPECT_EQ(out.gain, each);
    EXPECT_TRUE(out.levelUp);
    EXPECT_EQ(state["tripod"]["level"], 2);
    EXPECT_EQ(state["tripod"]["exp"], 0);
    EXPECT_EQ(state["tripod"]["changeExp"], each);
    EXPECT_EQ(state["tripod"]["hp"], shipped().level(2)->attrs[0]);
    ASSERT_EQ(state["equipBag"].size(), 1u);
    EXPECT_EQ(state["equipBag"][0]["serverId"], 1);

    // Changing the level alone leaves the other fields at level 2's values; settle rebuilds them
    // from the table. At the top there is nothing left to reach and the next values equal the
    // current ones.
    state["tripod"]["level"] = 80;
    rules().settle(state);
    EXPECT_EQ(state["tripod"]["maxExp"], 0);
    EXPECT_EQ(state["tripod"]["nextHp"], state["tripod"]["hp"]);
}

TEST_F(TripodRulesTest, RerollSpendsTheStonesOfLevelAndColour) {
    const int plain = templateOf(1);
    const auto* t = gameConfig().equipment().equipment(plain);
    state["wearEquip"] = {piece(8, plain, 1)};
    // Adding 4 before the integer division rounds up: level 1 and colour 1 need (1 + 4) / 5 = 1
    // stone, level 30 and colour 2 need (60 + 4) / 5 = 12.
    const int64_t need = (t->level * std::min(t->color, 5) + 4) / 5;
    ToolsBag::add(state, TripodRules::kChangeStone, need - 1);
    EXPECT_EQ(rules().reroll(record, state, 8), eREC_ItemNotEnough);
    ToolsBag::add(state, TripodRules::kChangeStone, 1);
    // Tried with enough stones in hand, so the refusal concerns the piece. It must not spend any
    // either, or the exact amount would fall short in the next call.
    EXPECT_EQ(rules().reroll(record, state, 99), eREC_EquipmentNotExist);
    ASSERT_EQ(rules().reroll(record, state, 8), 0);
    EXPECT_EQ(ToolsBag::quantity(state, TripodRules::kChangeStone), 0);
}

TEST_F(TripodRulesTest, RefiningWalksTheTiersAndPaysGoldThenGems) {
    const int plain = templateOf(1);
    state["equipBag"] = {piece(1, plain)};
    const json untouched = state;
    // Tier 2 is closed while tier 1 has no value. This comes before any change of gold, so the
    // code concerns the tier and not the price.
    EXPECT_EQ(rules().refine(record, state, 1, 2, kWhen), eREC_RefineTierClosed);
    record["gold"] = shipped().tier(1)->cost - 1;
    EXPECT_EQ(rules().refine(record, state, 1, 1, kWhen), eREC_NotEnoughGold);
    EXPECT_EQ(state, untouched);
    record["gold"] = shipped().tier(1)->cost;
    ASSERT_EQ(rules().refine(record, state, 1, 1, kWhen), 0);
    EXPECT_EQ(record["gold"], 0);
    // The value is rolled, so it is checked against the tier's bounds and not against a fixed
    // number.
    const int64_t first = EquipTables::refineValue(state["equipBag"][0]["extend"]["xue1"]);
    EXPECT_GE(first, shipped().tier(1)->minValue);
    EXPECT_LE(first, shipped().tier(1)->maxValue);

    // A perfect tier refuses; a non-numeric value reads 0, so its next tier is closed.
    state["equipBag"][0]["extend"] = {{"xue1", "20"}, {"xue2", "7"}, {"xue3", "7"}, {"xue4", "x"}};
    EXPECT_EQ(rules().refine(record, state, 1, 1, kWhen), eREC_RefineTierClosed);
    EXPECT_EQ(rules().refine(record, state, 1, 5, kWhen), eREC_RefineTierClosed);
    // Tier 4 is open here because "xue3" holds a value, which leaves the gems, one short of the
    // cost, as the reason to refuse.
    record["gem"] = shipped().tier(4)->cost - 1;
    EXPECT_EQ(rules().refine(record, state, 1, 4, kWhen), eREC_NotEnoughGem);
    record["gem"] = shipped().tier(4)->cost;
    ASSERT_EQ(rules().refine(record, state, 1, 4, kWhen), 0);
    EXPECT_EQ(record["gem"], 0);
    EXPECT_EQ(rules().refine(record, state, 1, 6, kWhen), eREC_InvalidParameter);
}

TEST_F(TripodRulesTest, SwallowChecksTargetAndFeedsAndRaisesTheLevel) {
    const int artifact = templateOf(2);
    const int plain = templateOf(1);
    // 10 is the valid target and 11 is worn but no artifact. In the bag, 1 and 2 are usable feeds,
    // 3 is not an artifact and 4 is about to be locked.
    state["wearEquip"] = {piece(10, artifact, 1), piece(11, plain, 2)};
    state["equipBag"] = {piece(1, artifact), piece(2, artifact), piece(3, plain),
                         piece(4, artifact)};
    state["equipBag"][3]["locked"] = 1;
    const json before = state;
    const json recordBefore = record;
    // The first three rows are about the target: not an artifact, in the bag instead of worn, not
    // held at all. The rest keep the valid target 10 and vary the feeds: none, repeated, the
    // target itself, not an artifact, locked, and worn.
    struct Case {
        std::vector<int64_t> feeds;
        int64_t target;
        int code;
    } cases[] = {
        {{1, -1, -1, -1}, 11, eREC_SwallowBadTarget},  {{2, -1, -1, -1}, 1, eREC_SwallowBadTarget},
        {{1, -1, -1, -1}, 55, eREC_EquipmentNotExist}, {{-1, -1, -1, -1}, 10, eREC_SwallowBadFeed},
        {{1, 1, -1, -1}, 10, eREC_SwallowBadFeed},     {{10, -1, -1, -1}, 10, eREC_SwallowBadFeed},
        {{3, -1, -1, -1}, 10, eREC_SwallowBadFeed},    {{4, -1, -1, -1}, 10, eREC_EquipmentLocked},
        {{11, -1, -1, -1}, 10, eREC_EquipmentWeared},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules().swallow(record, state, c.feeds, c.target), c.code) << c.target;
        EXPECT_EQ(state, before);
        EXPECT_EQ(record, recordBefore);
    }

    // Each fresh artifact is worth the first level's total; 60 of 100 plus enough to pass.
    const auto& s1 = *shipped().spirit(1);
    // Chosen so that two feeds pass the level with one feed's worth left. If needExp is 100 and
    // totalExp 60, the target starts at 40, gains 120 and reaches 160: level 2 with 60 over. The
    // price is then 120 x 20000 = 2,400,000 gold.
    state["wearEquip"][0]["swallowExp"] = s1.needExp - s1.totalExp;
    record["gold"] = 2 * s1.totalExp * TripodRules::kGoldPerSpiritExp - 1;
    EXPECT_EQ(rules().swallow(record, state, {1, 2, -1, -1}, 10), eREC_NotEnoughGold);
    record["gold"] = 2 * s1.totalExp * TripodRules::kGoldPerSpiritExp;
    ASSERT_EQ(rules().swallow(record, state, {1, 2, -1, -1}, 10), 0);
    EXPECT_EQ(record["gold"], 0);
    EXPECT_EQ(state["wearEquip"][0]["swallowLevel"], 2);
    EXPECT_EQ(state["wearEquip"][0]["swallowExp"], s1.totalExp);
    EXPECT_EQ(state["equipBag"].size(), 2u);

    // Piece 3 would be a bad feed as well, yet the answer names the target, so the target's level
    // is checked before the feeds.
    state["wearEquip"][0]["swallowLevel"] = 10;
    EXPECT_EQ(rules().swallow(record, state, {3, -1, -1, -1}, 10), eREC_SwallowBadTarget);
}

}  // namespace
