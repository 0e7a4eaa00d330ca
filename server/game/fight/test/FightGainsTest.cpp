// What fights bring a role: experience and levels, drops into the bags, the daily counts,
// the gains of a stretch of time, and the pacing of fight answers.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>

#include "server/Service.h"
#include "server/game/DailyReset.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightPacer.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/fight/FightRunner.h"
#include "server/game/fight/OfflineGains.h"
#include "server/game/fight/test/FightTestTables.h"
#include "server/game/role/ClassGrowth.h"
#include "server/game/role/RoleProgress.h"

using mserver::Drops;
using mserver::EquipTables;
using mserver::FightRandom;
using mserver::RoleProgress;
using nlohmann::json;

namespace {

json learnedIds(const json& state) {
    json ids = json::array();
    for (const auto& s : state.at("skillList")) ids.push_back(s.at("skillId"));
    return ids;
}

}  // namespace

TEST(FightGains, LevelUpRaisesTheMaximumExperienceAndTheAttributes) {
    const auto& config = gameConfig();
    json record = grownRecord(1, 1);
    // The new level's attributes are the class's growth and what the worn armour adds.
    json armour = EquipTables::entry(2020, 5);
    armour["slot"] = 2;
    json state = {{"skillList", {{{"skillId", 300001}, {"exp", 0}}}},
                  {"wearEquip", json::array({armour})}};
    const int64_t need = *config.expToNext(1);

    auto short_ = RoleProgress::addExp(record, state, need - 1, config, fightTables().rules);
    EXPECT_FALSE(short_.levelled);
    EXPECT_EQ(record["level"], 1);
    EXPECT_EQ(record["exp"], need - 1);

    auto up = RoleProgress::addExp(record, state, 1, config, fightTables().rules);
    EXPECT_TRUE(up.levelled);
    EXPECT_EQ(record["level"], 2);
    EXPECT_EQ(record["exp"], 0);
    EXPECT_EQ(record["exp_max"], *config.expToNext(2));
    EXPECT_EQ(record["hp"], (*mserver::ClassGrowth::attributes(1, 2))["hp"].get<int>() + 70);

    // Enough for several levels at once; the class's skills of those levels are learned.
    int64_t many = 0;
    for (int level = 2; level < 8; ++level) many += *config.expToNext(level);
    auto far = RoleProgress::addExp(record, state, many + 5, config, fightTables().rules);
    EXPECT_TRUE(far.levelled);
    EXPECT_TRUE(far.learned);
    EXPECT_EQ(record["level"], 8);
    EXPECT_EQ(record["exp"], 5);
    EXPECT_EQ(record["exp_max"], *config.expToNext(8));
    EXPECT_EQ(learnedIds(state), (json{300001, 300101, 360001}));

    // A line already known at a higher level is not learned again.
    state["skillList"] = {{{"skillId", 300003}, {"exp", 0}}};
    EXPECT_TRUE(RoleProgress::learnSkills(record, state, fightTables().rules));
    EXPECT_EQ(learnedIds(state), (json{300003, 300101, 360001}));
    EXPECT_FALSE(RoleProgress::learnSkills(record, state, fightTables().rules));
}

TEST(FightGains, TheLastLevelKeepsItsExperienceAtTheMaximum) {
    const auto& config = gameConfig();
    int top = 1;
    while (config.expToNext(top + 1)) ++top;
    json record = grownRecord(3, top);
    json state = json::object();
    auto result = RoleProgress::addExp(record, state, INT32_MAX, config, fightTables().rules);
    EXPECT_FALSE(result.levelled);
    EXPECT_EQ(record["level"], top);
    EXPECT_EQ(record["exp"], *config.expToNext(top));
}

TEST(FightGains, DropsFillTheBagUpToItsCapacityAndSellTheRest) {
    const auto& drops = fightTables().drops;
    const auto* white = drops.equipment(2011);
    const auto* armour = drops.equipment(2020);
    ASSERT_TRUE(white && armour);
    json record = grownRecord(1, 1);
    record["packageCapacity"] = 2;
    json state = {{"equipBag", {{{"serverId", 1}, {"equipId", 2030}}}},
                  {"tools", {{{"toolsId", 1020}, {"quantity", 3}}}}};
    int64_t nextId = 100;
    auto ids = [&nextId](int templateId) { return EquipTables::entry(templateId, nextId++); };

    Drops::Roll roll;
    roll.equips = {2011, 2020};
    roll.tools = {{1020, 2}, {1019, 1}};
    Drops::Loot loot;
    drops.credit(roll, record, state, ids, loot);
    // One place was left: the first piece takes it, the second is sold for its price.
    ASSERT_EQ(state["equipBag"].size(), 2u);
    EXPECT_EQ(state["equipBag"][1]["equipId"], 2011);
    EXPECT_EQ(state["equipBag"][1]["serverId"], 100);
    ASSERT_EQ(loot.kept.size(), 1u);
    ASSERT_EQ(loot.sold.size(), 1u);
    EXPECT_EQ(loot.sold[0]["equipId"], 2020);
    EXPECT_EQ(record["gold"], armour->price);
    EXPECT_EQ(loot.saleGold, armour->price);
    EXPECT_EQ(loot.byColor[0], 2);  // both pieces are white
    EXPECT_EQ(state["tools"],
              (json{{{"toolsId", 1020}, {"quantity", 5}}, {{"toolsId", 1019}, {"quantity", 1}}}));

    // A full bag keeps nothing more; auto-sell takes its colours even with room left.
    Drops::Loot more;
    drops.credit(roll, record, state, ids, more);
    EXPECT_EQ(state["equipBag"].size(), 2u);
    EXPECT_TRUE(more.kept.empty());
    EXPECT_EQ(more.sold.size(), 2u);
    record["packageCapacity"] = 10;
    state["colorSettings"] = {1, 0, 0, 0};
    Drops::Loot sold;
    drops.credit(roll, record, state, ids, sold);
    EXPECT_TRUE(sold.kept.empty());
    EXPECT_EQ(sold.sold.size(), 2u);
    EXPECT_EQ(nextId, 101);
}

namespace {

// The level of each equipment template, as the shipped table gives it.
std::map<int, int64_t> templateLevels() {
    std::ifstream in(mserver::Service::defaultConfigDir() / "equipment.json");
    std::map<int, int64_t> levels;
    for (const auto& row : json::parse(in)) levels[row.at("id")] = row.at("level");
    return levels;
}

}  // namespace

TEST(FightGains, DropsFitTheClassAndTheMapLevel) {
    const auto& drops = fightTables().drops;
    const auto levels = templateLevels();
    FightRandom random(9);
    std::set<int> seen;
    size_t bossPieces = 0;
    for (int i = 0; i < 300; ++i) {
        for (int id : drops.roll(random, 25, false, 2).equips) seen.insert(id);
        bossPieces = std::max(bossPieces, drops.roll(random, 25, true, 2).equips.size());
    }
    ASSERT_FALSE(seen.empty());
    for (int id : seen) {
        EXPECT_EQ(levels.at(id), 20) << id;                       // the level-20 band
        EXPECT_NE(drops.equipment(id)->occupation % 2, 1) << id;  // magician's or anyone's
    }
    EXPECT_EQ(bossPieces, 2u);
}

// On every band, first map to last: white and green come most, each colour less than the
// one below it, and gold stays rare; so the auto-sell colours always have pieces to sell.
TEST(FightGains, EveryBandDropsAMixThatThinsOutTowardsGold) {
    const auto& drops = fightTables().drops;
    const auto levels = templateLevels();
    for (int mapLevel : {1, 5, 10, 20, 30, 40, 80}) {
        SCOPED_TRACE("map level " + std::to_string(mapLevel));
        const auto* band = drops.band(mapLevel);
        ASSERT_TRUE(band);
        FightRandom random(static_cast<uint64_t>(mapLevel));
        std::array<int, 5> byColour{};
        int pieces = 0;
        std::set<int64_t> pieceLevels;
        for (int i = 0; i < 4000; ++i) {
            for (int id : drops.roll(random, mapLevel, true, 1 + i % 3).equips) {
                const auto* t = drops.equipment(id);
                ASSERT_TRUE(t && t->color >= 1 && t->color <= 5) << id;
                ++byColour[static_cast<size_t>(t->color - 1)];
                ++pieces;
                pieceLevels.insert(levels.at(id));
            }
        }
        ASSERT_EQ(pieces, 8000);            // a boss drops two pieces every time
        EXPECT_EQ(pieceLevels.size(), 1u);  // the band's own level
        for (size_t c = 1; c < byColour.size(); ++c) {
            EXPECT_LT(byColour[c], byColour[c - 1]) << "colour " << c + 1;
        }
        EXPECT_GT(byColour[0] + byColour[1], pieces / 2);
        EXPECT_GT(byColour[4], 0);
        EXPECT_LT(byColour[4], pieces / 30);
    }
}

TEST(FightGains, BandWeightsMustBeUsable) {
    std::ifstream drops(mserver::Service::defaultConfigDir() / "battle_drops.json");
    std::ifstream equipment(mserver::Service::defaultConfigDir() / "equipment.json");
    std::ifstream tools(mserver::Service::defaultConfigDir() / "tools.json");
    const json d = json::parse(drops), e = json::parse(equipment), t = json::parse(tools);
    std::string error;
    ASSERT_TRUE(Drops::fromJson(d, e, t, error)) << error;
    for (const json& weights : {json(nullptr), json{1, 2, 3, 4}, json{0, 0, 0, 0, 0},
                                json{100, 50, -1, 0, 0}, json{"9000", 1000, 0, 0, 0}}) {
        json broken = d;
        broken["equipment"]["bands"][1]["weights"] = weights;
        EXPECT_FALSE(Drops::fromJson(broken, e, t, error)) << weights;
        EXPECT_NE(error.find("from map level 10"), std::string::npos) << error;
    }
}

TEST(FightGains, DailyCountsComeBackAtTheServersMidnight) {
    std::string error;
    auto daily =
        mserver::DailyReset::fromJson({{"utcOffsetSeconds", 28800},
                                       {"record", {{"bossChallengeNum", 3}, {"quickBattleBuy", 3}}},
                                       {"extend", {{"buyed_pk_number", "0"}}}},
                                      error);
    ASSERT_TRUE(daily) << error;
    // 2023-11-15 06:13:20 in UTC+8; the next midnight there is 17:46:40 later.
    const int64_t now = 1700000000;
    const int64_t midnight = now + 17 * 3600 + 46 * 60 + 40;
    json record = {{"bossChallengeNum", 0}, {"quickBattleBuy", 1}, {"extend", json::object()}};
    json state = json::object();
    EXPECT_TRUE(daily->apply(record, state, now));  // never reset before
    EXPECT_EQ(record["bossChallengeNum"], 3);
    record["bossChallengeNum"] = 0;
    record["extend"]["buyed_pk_number"] = "4";
    EXPECT_FALSE(daily->apply(record, state, now + 60));
    EXPECT_FALSE(daily->apply(record, state, midnight - 1));
    EXPECT_EQ(record["bossChallengeNum"], 0);
    EXPECT_TRUE(daily->apply(record, state, midnight));
    EXPECT_EQ(record["bossChallengeNum"], 3);
    EXPECT_EQ(record["quickBattleBuy"], 3);
    EXPECT_EQ(record["extend"]["buyed_pk_number"], "0");
    EXPECT_FALSE(daily->apply(record, state, midnight + 86399));
    // A clock set back changes nothing.
    EXPECT_FALSE(daily->apply(record, state, now));

    for (const json& broken : {json{{"record", json::object()}},
                               json{{"utcOffsetSeconds", 0}, {"record", {{"pkNumber", "3"}}}},
                               json{{"utcOffsetSeconds", 0}, {"extend", {{"k", 1}}}}}) {
        EXPECT_FALSE(mserver::DailyReset::fromJson(broken, error)) << broken;
        EXPECT_FALSE(error.empty());
    }
}

TEST(FightGains, OneFightAnswerPerReplay) {
    mserver::FightPacer pacer(22, 10);
    const int64_t a = 7, b = 8;
    EXPECT_TRUE(pacer.admits(a, 100));
    pacer.sent(a, 100, 10);  // 22 s of replay, then the pause
    EXPECT_FALSE(pacer.admits(a, 101));
    EXPECT_FALSE(pacer.admits(a, 131));
    EXPECT_TRUE(pacer.admits(a, 132));
    EXPECT_TRUE(pacer.admits(b, 101));
    pacer.sent(a, 132, 3);  // 6.6 s: the tenths are cut
    EXPECT_FALSE(pacer.admits(a, 147));
    EXPECT_TRUE(pacer.admits(a, 148));
}

TEST(FightGains, AStretchOfTimeIsFoughtFightByFight) {
    const auto& tables = fightTables();
    int64_t nextId = 1;
    mserver::FightRunner runner(
        {gameConfig(), tables.rules, tables.drops,
         [&nextId](int templateId) { return EquipTables::entry(templateId, nextId++); }});
    const auto& n = tables.rules.numbers();
    auto play = [&](int64_t seconds, uint64_t seed, json& record, json& state) {
        FightRandom random(seed);
        return mserver::OfflineGains::run(runner, record, state, 0, seconds, random);
    };
    json record = grownRecord(1, 1);
    json state = {{"settingSkills", {300001, 0, 0, 0}}, {"skillList", {{{"skillId", 300001}}}}};
    json again = record, againState = state;
    auto gains = play(3600, 5, record, state);
    const auto& s = gains.summary;
    EXPECT_EQ(s.seconds, 3600);
    // Each fight takes at least a tick and the rest after it, at most every round's ticks.
    const int64_t shortest = n.tenthsPerTick / 10 + n.restSeconds;
    EXPECT_LE(s.fights, 3600 / shortest + 1);
    EXPECT_GE(s.fights, 3600 / (2 * n.maxRounds * n.tenthsPerTick / 10 + n.restSeconds));
    EXPECT_EQ(record["gold"], s.gold + s.saleGold);
    ASSERT_TRUE(s.level);  // an hour on the first map lifts a new warrior
    EXPECT_EQ(record["level"], *s.level);
    EXPECT_EQ(s.items, gains.loot.toolCount());
    int64_t pieces = 0;
    for (int64_t c : s.byColor) pieces += c;
    EXPECT_EQ(pieces, static_cast<int64_t>(gains.loot.kept.size() + gains.loot.sold.size()));
    EXPECT_EQ(state["equipBag"].size(), gains.loot.kept.size());

    // The same seed gives the same gains; the most fights cap a long absence.
    auto repeat = play(3600, 5, again, againState);
    EXPECT_EQ(repeat.summary.toJson(), s.toJson());
    json capped = grownRecord(1, 1), cappedState = state;
    EXPECT_EQ(play(100000000, 6, capped, cappedState).summary.fights, n.offlineMaxFights);

    // A summary survives the store and two of them add up.
    auto read = mserver::OfflineGains::Summary::fromJson(s.toJson());
    ASSERT_TRUE(read);
    read->add(s);
    EXPECT_EQ(read->fights, 2 * s.fights);
    EXPECT_EQ(read->seconds, 7200);
    EXPECT_FALSE(mserver::OfflineGains::Summary::fromJson(json{{"offlineTime", "1"}}));
}
