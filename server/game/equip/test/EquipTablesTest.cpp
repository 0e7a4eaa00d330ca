// The equipment tables as shipped, new pieces with their best attributes, what a stored
// piece adds to its wearer, and the role's attributes worked out from growth and pieces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/fight/test/FightTestTables.h"
#include "server/game/role/ClassGrowth.h"
#include "server/game/role/RoleAttributes.h"
#include "shared/equip/Attribute.h"

using mserver::EquipTables;
using mserver::FightRandom;
using mshared::Attribute;
using nlohmann::json;

namespace {

// The shipped tables, so a change to the game's data can fail the tests that use this; those that
// need fixed figures build a small table of their own.
const EquipTables& tables() {
    return gameConfig().equipment();
}

}  // namespace

TEST(EquipTables, EveryRegionHasEveryQualityFromLevelOneToSixty) {
    std::map<int, std::set<int>> qualities;  // by region
    std::set<int> levels;
    // An icon is the template id mod 1000: only the colours of one piece share it.
    std::map<int, std::pair<int, int>> icons;  // icon -> region and level of its piece
    // Tables are asked id by id, and the gaps between templates are skipped. The bound lies above
    // the highest colour offset used below, 50000.
    for (int id = 1; id < 100000; ++id) {
        const auto* t = tables().equipment(id);
        if (!t) continue;
        qualities[t->region].insert(t->quality);
        levels.insert(t->level);
        // The first template with an icon sets its region and level, and try_emplace leaves that
        // entry alone afterwards. For example 2121 and 52121 both give 121, so they must agree on
        // both.
        auto [it, fresh] = icons.try_emplace(id % 1000, t->region, t->level);
        EXPECT_EQ(it->second, std::pair(t->region, t->level)) << id;
    }
    for (int region = 1; region <= 7; ++region) {
        // The sets must be equal, so a fourth quality fails as well as a missing one. A region
        // without templates gives an empty set and fails too.
        EXPECT_EQ(qualities[region], (std::set<int>{1, 2, 3})) << region;
    }
    EXPECT_EQ(*levels.begin(), 1);
    EXPECT_EQ(*levels.rbegin(), 60);
    // The renumbered level-10 pieces, in every colour.
    for (int colour : {0, 10000, 30000, 40000, 50000}) {
        // The old id must be gone and the next one present, for example 52120 and 52121. Stored
        // pieces with an old id are renamed as their role enters.
        for (int id : {2120, 2130, 2140}) {
            EXPECT_FALSE(tables().equipment(colour + id)) << colour + id;
            EXPECT_TRUE(tables().equipment(colour + id + 1)) << colour + id + 1;
        }
    }
    EXPECT_EQ(tables().strengthenSteps().size(), 20u);
}

TEST(EquipTables, BossPiecesComeFromMapBossesAlone) {
    const auto& drops = fightTables().drops;
    // The seed is fixed, so a rare gold piece that shows in these rounds shows on each run;
    // changing the seed or the number of rounds may need the other adjusted.
    FightRandom random(3);
    std::set<int> monsterQualities, bossQualities;
    // Gold is rare: enough fights for the bosses' gold pieces to show.
    for (int i = 0; i < 3000; ++i) {
        // The two rolls differ only in the boss flag. Their template ids are looked up unchecked,
        // so a drop naming an unknown template crashes the test instead of failing an expectation.
        for (int id : drops.roll(random, 60, false, 1).equips)
            monsterQualities.insert(tables().equipment(id)->quality);
        for (int id : drops.roll(random, 60, true, 1).equips)
            bossQualities.insert(tables().equipment(id)->quality);
    }
    EXPECT_FALSE(monsterQualities.count(3));
    EXPECT_TRUE(bossQualities.count(3));
    EXPECT_TRUE(bossQualities.count(2));
}

TEST(EquipTables, NewPiecesDrawAsManyBestAttributesAsTheirQualityGives) {
    FightRandom random(11);
    // One template of each quality: 1, 2 and 3 best attributes are expected in turn.
    struct Case {
        int templateId;
        size_t best;
    } cases[] = {{2011, 1}, {2311, 2}, {2711, 3}};
    for (const auto& c : cases) {
        const auto* t = tables().equipment(c.templateId);
        ASSERT_TRUE(t);
        // The attributes are drawn at random, so several rounds are needed for a repeated name to
        // have a chance to show.
        for (int round = 0; round < 20; ++round) {
            json p = tables().newPiece(c.templateId, 77, random);
            EXPECT_EQ(p.at("serverId"), 77);
            EXPECT_EQ(p.at("strengthenLevel"), 0);
            const json& best = p.at("bestAttrs");
            ASSERT_EQ(best.size(), c.best) << c.templateId;
            std::set<std::string> names;
            for (const auto& b : best) {
                const std::string name = b.at("name");
                EXPECT_TRUE(Attribute::byName(name)) << name;
                // The insertion reports false for a name already drawn, so no attribute may appear
                // twice on one piece.
                EXPECT_TRUE(names.insert(name).second) << name;
                EXPECT_GE(b.at("value").get<int>(), 1);
            }
        }
    }
    // Values lie between half and all of the row's per-level figure times the level.
    std::string error;
    // With a single row in the pool each piece must draw it, which leaves only the value to
    // chance. At level 20 and 6 per level the full value is 120 and half of it is 60.
    auto small = EquipTables::fromJson(
        json::array({{{"id", 5}, {"color", 1}, {"quality", 1}, {"level", 20}, {"region", 1}}}),
        json::array(), {{"counts", {1}}, {"pool", {{{"name", "血量"}, {"perLevel", 6}}}}}, error);
    ASSERT_TRUE(small) << error;
    std::set<int> values;
    // There are 61 possible values, and both ends must turn up. The generator has already served
    // the rounds above, so changing those cases shifts these draws too.
    for (int i = 0; i < 300; ++i)
        values.insert(small->newPiece(5, 1, random)["bestAttrs"][0]["value"].get<int>());
    EXPECT_EQ(*values.begin(), 60);
    EXPECT_EQ(*values.rbegin(), 120);
}

TEST(EquipTables, BrokenBestAttributeTablesAreRefused) {
    const json none = json::array();
    // Each case breaks one rule. A count of 2 over a single row fails because the names on a piece
    // must differ, and the same name twice in the pool would undermine that rule.
    struct Case {
        const char* what;
        json best;
    } cases[] = {
        {"no counts", {{"pool", none}}},
        {"a count beyond the pool",
         {{"counts", {2}}, {"pool", {{{"name", "血量"}, {"perLevel", 1}}}}}},
        {"a name no attribute has",
         {{"counts", {1}}, {"pool", {{{"name", "攻击"}, {"perLevel", 1}}}}}},
        {"a name twice",
         {{"counts", {1}},
          {"pool", {{{"name", "准确"}, {"perLevel", 1}}, {{"name", "准确"}, {"perLevel", 2}}}}}},
        {"no per-level figure", {{"counts", {1}}, {"pool", {{{"name", "准确"}}}}}},
    };
    for (const auto& c : cases) {
        std::string error;
        // The other two tables are passed empty, so the refusal comes from the best attributes.
        EXPECT_FALSE(EquipTables::fromJson(none, none, c.best, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(EquipTables, AMissingTableHoldsNothingAndABrokenOneIsRefused) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("mora-equip-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    // The directory is empty here: missing files give empty tables, not an error.
    auto none = EquipTables::load(dir, error);
    ASSERT_TRUE(none) << error;
    EXPECT_FALSE(none->equipment(2011));
    EXPECT_TRUE(none->strengthenSteps().empty());
    // The stream is a temporary that closes at the end of this statement, so the cut-off text is
    // on disk before the next load reads it.
    std::ofstream(dir / "strengthen.json") << "[{\"level\": 0, ";
    EXPECT_FALSE(EquipTables::load(dir, error));
    EXPECT_NE(error.find("strengthen.json"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(EquipTables, AStoredPieceAddsItsAttributesAtItsOwnStrengthenLevel) {
    json sword = EquipTables::entry(2311, 5);  // 80-160 physical attack
    // The second attribute has an unknown name and a text value; it is skipped without spoiling
    // the rest. That leaves minimum, maximum and accuracy, the three lines expected.
    sword["bestAttrs"] = {{{"name", "准确"}, {"value", 10}}, {{"name", "bad"}, {"value", "x"}}};
    auto base = tables().lines(sword);
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base[0].attr, Attribute::PAttackMin);
    EXPECT_EQ(base[0].value, 80);
    EXPECT_EQ(base[2].attr, Attribute::Accuracy);
    // Ten steps of 5 % raise the main attributes by half; refining raises the best ones.
    sword["strengthenLevel"] = 10;
    // Refining values count as text or as numbers: "20" and 7 make 27, and "x" adds nothing. 27 %
    // of the accuracy of 10 is 2.7, rounded up to 3.
    sword["extend"] = {{"xue1", "20"}, {"xue2", 7}, {"xue3", "x"}};
    auto raised = tables().lines(sword);
    EXPECT_EQ(raised[0].value, 120);
    EXPECT_EQ(raised[1].value, 240);
    EXPECT_EQ(raised[2].value, 13);  // 10 + ceil(2.7)
    // An unknown template and an object without one both add nothing, so a damaged stored piece
    // cannot stop the attributes from being worked out.
    EXPECT_TRUE(tables().lines(EquipTables::entry(424242, 1)).empty());
    EXPECT_TRUE(tables().lines(json::object()).empty());
}

TEST(RoleAttributes, TheClassGrowsTheAttributesTheWireCarries) {
    auto grown = mserver::ClassGrowth::attributes(2, 7);
    ASSERT_TRUE(grown);
    // The size and the lookups together prove that the growth holds each attribute's key and no
    // key beyond them.
    ASSERT_EQ(grown->size(), static_cast<size_t>(Attribute::Count));
    for (int a = 0; a < Attribute::Count; ++a) {
        EXPECT_TRUE(grown->contains(std::string(Attribute::recordKey(a)))) << a;
    }
}

TEST(RoleAttributes, GrowthAndWornPiecesMakeTheAttributesAndThePower) {
    // The hp, luck and power here are planted values that recomputing must replace instead of
    // adding to.
    json record = {{"occupation", 1}, {"level", 12}, {"hp", 1}, {"luck", 9}, {"power", 1}};
    json ring = EquipTables::entry(2070, 1);  // 21 mana, 2-4 physical attack
    ring["slot"] = 7;
    ring["bestAttrs"] = {{{"name", "血量"}, {"value", 30}}};
    // The second worn piece has no template and must count for nothing, leaving the ring's figures
    // exact.
    json state = {{"wearEquip", {ring, EquipTables::entry(424242, 2)}},
                  {"equipBag", {EquipTables::entry(2011, 3)}}};
    mserver::RoleAttributes::recompute(record, state, tables());
    const json growth = *mserver::ClassGrowth::attributes(1, 12);
    EXPECT_EQ(record["hp"], growth["hp"].get<int>() + 30);
    EXPECT_EQ(record["mp"], growth["mp"].get<int>() + 21);
    EXPECT_EQ(record["pAttack_max"], growth["pAttack_max"].get<int>() + 4);
    // Only what grows or is worn counts: the bag's sword adds nothing, a value written
    // straight into the record is gone.
    EXPECT_EQ(record["luck"], 0);
    EXPECT_GT(record["power"].get<int>(), 1);

    // Class 9 has no growth, so the record keeps its hp of 5, even though the state holds a ring
    // that would add 30.
    json stranger = {{"occupation", 9}, {"level", 3}, {"hp", 5}};
    mserver::RoleAttributes::recompute(stranger, state, tables());
    EXPECT_EQ(stranger["hp"], 5);
}
