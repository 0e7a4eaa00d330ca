// Elite boss fights and challenge purchases through the game server, on a copy of the shipped
// tables where boss 1 always drops its two entries, boss 2 never drops and cannot be beaten,
// and two challenges may be bought a day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/game/boss/BossTables.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// Builds the tables directory for one service: copies the shipped tables, rewrites rows 0 and 1
// and the rules, and returns the path. The caller removes the directory, as the fixture's
// destructor and the broken-table loop do.
std::filesystem::path bossTables(const std::function<void(json& rows)>& edit = {}) {
    const std::filesystem::path dir = TestService::copyOfShippedTables("mora-boss");
    json rows = json::parse(std::ifstream(dir / "boss.json"));
    // An entry reads toolsId|count:chance with the chance out of 10000, and commas part the
    // entries. So 1020|3:10000 gives three of 1020 on every win, while a chance of 0, as in the
    // next row, gives none.
    rows[0]["drops"] = "1020|3:10000,1021|1:10000";
    rows[1]["drops"] = "1020|3:0";
    // Two billion is still below the signed 32-bit limit of 2147483647, so the row stays in that
    // range while no role of the tests can outlast it.
    rows[1]["hp"] = 2000000000;
    rows[1]["attack_min"] = 2000000000;
    rows[1]["attack_max"] = 2000000000;
    // The edit comes after the fixed values, so a test that rewrites the same row has the last
    // word.
    if (edit) edit(rows);
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the path is returned.
    std::ofstream(dir / "boss.json", std::ios::trunc) << rows;
    std::ofstream(dir / "boss_rules.json", std::ios::trunc)
        << json{{"challengePrice", 20}, {"dailyPurchases", 2}};
    return dir;
}

constexpr auto held = TestClient::toolsHeld;

constexpr auto ticksOf = TestClient::ticksOf;

class BossFeatureTest : public ::testing::Test {
protected:
    ~BossFeatureTest() override {
        // With an error_code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A strong role with the boss id, challenges and gems given, holding two stones 1020.
    json hold(int64_t bossId, int64_t challenges, int64_t gems) {
        // The edit goes to the stored role, so the role is entered again afterwards and the answer
        // of that entry shows the new values.
        ts.editRole(roleId, [&](json& record, json& state) {
            TestService::makeStrong(record, state);
            record["bossId"] = bossId;
            record["bossChallengeNum"] = challenges;
            record["gem"] = gems;
            state["tools"] = {{{"toolsId", 1020}, {"quantity", 2}}};
        });
        return entered();
    }
    json entered() { return ts.enterGame(game, "屠龙者"); }
    json fight(const json& number) { return game->call("fightBoss", {{"number", number}}); }
    void replayed(const json& answer) {
        // Moves the clock past the replay of the fight's record: 30 ticks, for example, give 30 *
        // 22 / 10 + 11 = 77 seconds. Without it the next fight is refused with 3065.
        ts.advance(ticksOf(TestClient::change(answer, "battle")) * 22 / 10 + 11);
    }

    // Members are built in the order they are declared: the directory must exist before the
    // service is given it, and game must exist before newRole receives it.
    std::filesystem::path dir_ = bossTables();
    TestService ts{dir_};
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "屠龙者");
};

TEST_F(BossFeatureTest, AWinSpendsAChallengeDropsIntoTheToolsBagAndKeepsTheBossId) {
    hold(1, 3, 0);
    auto won = fight(1);
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    EXPECT_EQ(TestClient::eventNames(won),
              (Events{"Start_Battle", "Update_Role", "Update_Tools", "Update_Main"}));
    const json battle = TestClient::change(won, "battle");
    EXPECT_EQ(battle.at("result").at("winTeam"), 0);
    EXPECT_EQ(battle.at("fighters")[1].at("name"), "赤焰狼王");
    const json merge = TestClient::change(won, "roleMerge");
    EXPECT_EQ(merge.at("bossChallengeNum"), 2);
    // The merge carries changed figures, and beating boss 1 again with bossId already 1 changes
    // nothing there.
    EXPECT_FALSE(merge.contains("bossId"));
    const json stacks = TestClient::change(won, "toolsMerge");
    // The two stones from hold() and the three dropped make five; 1021 starts from none.
    EXPECT_EQ(held(stacks, 1020), 5);
    EXPECT_EQ(held(stacks, 1021), 1);

    // A new entry reads the role afresh, which proves that the challenge and the drops were stored
    // and not just answered.
    const json role = TestClient::change(entered(), "role");
    EXPECT_EQ(role.at("bossId"), 1);
    EXPECT_EQ(role.at("bossChallengeNum"), 2);
    EXPECT_EQ(held(TestClient::change(entered(), "tools"), 1020), 5);
}

TEST_F(BossFeatureTest, ALossStillSpendsAChallengeAndDropsNothing) {
    hold(1, 1, 0);
    // With bossId 1 the role may go one step further, to boss 2, so this fight is accepted and
    // then lost.
    auto lost = fight(2);
    ASSERT_EQ(TestClient::errorCode(lost), "") << lost;
    EXPECT_EQ(TestClient::change(lost, "battle").at("result").at("winTeam"), 1);
    EXPECT_EQ(TestClient::change(lost, "roleMerge").at("bossChallengeNum"), 0);
    EXPECT_TRUE(TestClient::change(lost, "toolsMerge").is_null());
    // The replay has to be over first, or the next refusal could be 3065 instead of the one for
    // having no challenge left.
    replayed(lost);
    // None left now.
    EXPECT_EQ(TestClient::errorCode(fight(1)), "3027");
}

TEST_F(BossFeatureTest, RefusedFightsChangeNothing) {
    // The rows with bossId 30 lift the role's own reach to 31, so 25 can be refused with 3060 just
    // for being off the ladder. The huge number, whose low 32 bits are all zero, must get the same
    // code, not pass as a small one. The last row sends the digit as a string, which counts as no
    // number at all.
    struct Case {
        const char* what;
        int64_t bossId, challenges;
        json number;
        const char* code;
    } cases[] = {
        {"number 0", 5, 3, 0, "3060"},
        {"number 25", 30, 3, 25, "3060"},
        {"a huge number", 30, 3, int64_t{1} << 40, "3060"},
        {"beyond the next boss", 1, 3, 3, "3061"},
        {"no challenge left", 1, 0, 1, "3027"},
        {"no number", 1, 3, "1", "2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the role anew, so its result doesn't depend on the cases before it.
        hold(c.bossId, c.challenges, 0);
        auto refused = fight(c.number);
        EXPECT_EQ(TestClient::eventNames(refused), (Events{"Error_Info"}));
        EXPECT_EQ(TestClient::errorCode(refused), c.code);
        auto again = entered();
        EXPECT_EQ(TestClient::change(again, "role").at("bossChallengeNum"), c.challenges);
        // The whole bag is compared, not one count, so an added or a lost stack would show as
        // well.
        EXPECT_EQ(TestClient::change(again, "tools"), (json{{{"toolsId", 1020}, {"quantity", 2}}}));
    }
}

TEST_F(BossFeatureTest, AChallengeWhileTheLastRecordIsReplayedIsRefusedAndNotSpent) {
    hold(1, 3, 0);
    auto first = fight(1);
    ASSERT_EQ(TestClient::errorCode(first), "");
    // The clock has not moved since the first fight, so its record still counts as being replayed.
    EXPECT_EQ(TestClient::errorCode(fight(1)), "3065");
    replayed(first);
    auto second = fight(1);
    ASSERT_EQ(TestClient::errorCode(second), "") << second;
    // Three challenges less the two accepted fights leave one; had the refused fight been charged,
    // this would be 0.
    EXPECT_EQ(TestClient::change(second, "roleMerge").at("bossChallengeNum"), 1);
}

TEST_F(BossFeatureTest, ChallengesAreBoughtForTwentyGemsUpToTheDaysLimit) {
    // 45 gems pay for two purchases at 20 and leave 5. The third try therefore fails on both
    // counts, and its code shows which check comes first.
    hold(1, 0, 45);
    auto bought = game->call("buyBossNumber", json::object());
    ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
    EXPECT_EQ(TestClient::eventNames(bought),
              (Events{"Buy_Boss_Number", "Update_Role", "Update_Main"}));
    const json merged = TestClient::change(bought, "roleMerge");
    EXPECT_EQ(merged.at("gem"), 25);
    EXPECT_EQ(merged.at("bossChallengeNum"), 1);
    EXPECT_EQ(merged.at("totalCost"), 20);  // a gem spend like any other

    ASSERT_EQ(TestClient::errorCode(game->call("buyBossNumber", json::object())), "");
    // Two bought today: the limit, before the gems.
    EXPECT_EQ(TestClient::errorCode(game->call("buyBossNumber", json::object())), "3062");
    auto role = TestClient::change(entered(), "role");
    EXPECT_EQ(role.at("gem"), 5);
    EXPECT_EQ(role.at("bossChallengeNum"), 2);

    // A new day gives the purchases back (and the day's free challenges); 5 gems pay for none.
    ts.advance(86400);
    entered();
    // 3001 in place of 3062 shows that the day's count has started again, as the limit is checked
    // before the gems.
    EXPECT_EQ(TestClient::errorCode(game->call("buyBossNumber", json::object())), "3001");
    // Exactly the price is enough: a purchase may bring the gems down to 0.
    ts.editRole(roleId, [](json& record, json&) { record["gem"] = 20; });
    entered();
    EXPECT_EQ(TestClient::errorCode(game->call("buyBossNumber", json::object())), "");
}

TEST(BossTables, TheShippedTablesLoadAndBrokenOnesAreRefused) {
    std::string error;
    const std::filesystem::path shipped =
        std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res/config";
    auto tables = mserver::BossTables::load(shipped, error);
    ASSERT_TRUE(tables) << error;
    // 24 is the last rung and 25 the first number past it, so the pair pins the upper end of the
    // ladder.
    ASSERT_TRUE(tables->boss(24));
    EXPECT_FALSE(tables->boss(25));
    EXPECT_EQ(tables->challengePrice(), 20);

    // Each edit breaks one rule and leaves the rest intact: a missing boss, a second boss 5, an
    // item the tools table lacks, a count of 0, a chance above 10000, junk after a good entry, and
    // a missing fighter value.
    const std::function<void(json&)> broken[] = {
        [](json& rows) { rows.erase(rows.begin() + 5); },
        [](json& rows) { rows[3]["number"] = 5; },
        [](json& rows) { rows[0]["drops"] = "9999|1:100"; },
        [](json& rows) { rows[0]["drops"] = "1020|0:100"; },
        [](json& rows) { rows[0]["drops"] = "1020|1:10001"; },
        [](json& rows) { rows[0]["drops"] = "1020|1:100,junk"; },
        [](json& rows) { rows[0].erase("hp"); },
    };
    for (size_t i = 0; i < std::size(broken); ++i) {
        // This test has no fixture to clean up after it, so each round removes its own copy.
        const auto dir = bossTables(broken[i]);
        EXPECT_FALSE(mserver::BossTables::load(dir, error)) << i;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
