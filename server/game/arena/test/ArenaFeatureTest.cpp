// The arena through the game server on the shipped tables: ten gladiators hold the top of a
// new server's ladder, so the first player starts at rank 11.
#include <gtest/gtest.h>

#include <set>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

// The rank of the first player is this plus one, so the expected ranks below are written relative
// to it.
constexpr int64_t kGladiators = 10;

constexpr auto held = TestClient::toolsHeld;

constexpr auto ticksOf = TestClient::ticksOf;

class ArenaFeatureTest : public ::testing::Test {
protected:
    // Enters the game again with the same client, so each call shows the role as the server now
    // reports it.
    json role() { return TestClient::change(ts.enterGame(game, "擂主"), "role"); }
    json list() { return game->call("getArenaList"); }
    // Takes any JSON value, so a test can also send a rank of the wrong type.
    json challenge(const json& ranking) {
        return game->call("setArenaBattle", {{"ranking", ranking}});
    }
    // Moves the test clock on by a time that grows with the length of the fight, so that the
    // pacing of fights does not stand in the way of the role's next one. A battle of 100 ticks
    // moves it by 100 * 22 / 10 + 11 = 231.
    void replayed(const json& answer) {
        ts.advance(ticksOf(TestClient::change(answer, "battle")) * 22 / 10 + 11);
    }
    void edit(const std::function<void(json& record, json& state)>& fn) { ts.editRole(roleId, fn); }

    // The order of these members matters: roleId is initialised by a call on ts that also fills
    // game, so both must be constructed before it. On teardown the client goes before the service
    // it talks to.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "擂主");
};

// With rank 11 and ten gladiators above, the five offered may be any of the ranks 1 to 10, so the
// test checks bounds and order instead of exact ranks.
TEST_F(ArenaFeatureTest, AListOffersFiveRolesRankedAboveBestFirst) {
    EXPECT_EQ(role().at("arenaRanking"), kGladiators + 1);
    auto answer = list();
    EXPECT_EQ(TestClient::eventNames(answer), Events{"Arena_List"});
    const json rows = TestClient::change(answer, "gladiators");
    ASSERT_EQ(rows.size(), 5u) << rows;
    // Starts below the best rank, so a first row of rank 1 passes. The strict comparison in the
    // loop also rules out the same rank twice.
    int64_t last = 0;
    for (const auto& row : rows) {
        EXPECT_GT(row.at("ranking").get<int64_t>(), last);
        EXPECT_LT(row.at("ranking").get<int64_t>(), kGladiators + 1);
        last = row.at("ranking");
        // Gladiators show as any role does, and their sheets answer.
        auto sheet = game->call("getPlayerData", {{"roleId", row.at("roleId")}});
        EXPECT_EQ(TestClient::eventNames(sheet), Events{"Player_Data"});
        EXPECT_EQ(TestClient::change(sheet, "playerData").at("name"), row.at("name"));
    }
}

// Three kinds of refusal come first: a rank that is no positive integer (2009), a rank that nobody
// holds (3045) and the role's own rank (3046).
TEST_F(ArenaFeatureTest, RefusedChallengesChangeNothing) {
    role();
    struct Case {
        json ranking;
        std::string code;
    } cases[] = {
        {0, "2009"},
        {-3, "2009"},
        {"1", "2009"},
        {1.5, "2009"},
        {json(), "2009"},
        {999, "3045"},
        {kGladiators + 1, "3046"},
    };
    for (const auto& c : cases) {
        auto answer = challenge(c.ranking);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.ranking;
        EXPECT_TRUE(TestClient::change(answer, "battle").is_null());
    }
    // With no challenges left even a valid target must be refused. The snapshot is taken after
    // this edit, so the comparison at the end covers the refused fight alone.
    edit([](json& record, json&) { record["challengeNumber"] = 0; });
    const json before = role();
    EXPECT_EQ(TestClient::errorCode(challenge(1)), "3047");
    EXPECT_EQ(role(), before);
}

TEST_F(ArenaFeatureTest, AWinOverABetterRankSwapsTheRanksAndCreditsTheStones) {
    // The raised strength is there to make the wins expected below dependable.
    edit([](json& record, json& state) { TestService::makeStrong(record, state); });
    // Read before the fight, as the answer is checked against this count less one.
    const int64_t challenges = role().at("challengeNumber");
    const json top = TestClient::change(game->call("getRankingList", {{"kind", 3}}), "gladiators");
    const json target = top.at(0);
    ASSERT_EQ(target.at("ranking"), 1);
    auto won = challenge(1);
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    EXPECT_EQ(TestClient::eventNames(won),
              (Events{"Start_Battle", "Update_Role", "Update_Tools", "Update_Main"}));
    const json merge = TestClient::change(won, "roleMerge");
    EXPECT_EQ(merge.at("arenaRanking"), 1);
    EXPECT_EQ(merge.at("challengeNumber"), challenges - 1);
    // The band of rank 1: 25 黑铁矿石.
    EXPECT_EQ(held(TestClient::change(won, "toolsMerge"), 1020), 25);
    // The same role fights again further down, so the first fight has to be over by then.
    replayed(won);

    auto sheet = game->call("getPlayerData", {{"roleId", target.at("roleId")}});
    // The beaten gladiator takes the winner's old rank, 11.
    EXPECT_EQ(TestClient::change(sheet, "playerData").at("arenaRanking"), kGladiators + 1);
    auto board = TestClient::change(game->call("getRankingList", {{"kind", 3}}), "gladiators");
    EXPECT_EQ(board.at(0).at("roleId"), roleId);
    // The board is indexed from zero, so index 10 is rank 11.
    EXPECT_EQ(board.at(kGladiators).at("roleId"), target.at("roleId"));

    // From the top the list holds the neighbours below: ranks 2 to 6.
    std::vector<int64_t> ranks;
    for (const auto& row : TestClient::change(list(), "gladiators"))
        ranks.push_back(row.at("ranking"));
    EXPECT_EQ(ranks, (std::vector<int64_t>{2, 3, 4, 5, 6}));
    // A win over a worse rank keeps the rank and still pays that rank's band (6 to 20: 18).
    auto again = challenge(6);
    ASSERT_EQ(TestClient::errorCode(again), "") << again;
    // The merge holds changed fields only, so a missing arenaRanking means that the rank stayed at
    // 1.
    EXPECT_FALSE(TestClient::change(again, "roleMerge").contains("arenaRanking"));
    // toolsMerge gives the total held, not the gain: 25 from the first win and 18 from this one
    // make 43.
    EXPECT_EQ(held(TestClient::change(again, "toolsMerge"), 1020), 25 + 18);
}

TEST_F(ArenaFeatureTest, ALoserWhoIsOnlineIsToldItsNewRank) {
    // The second player starts at rank 12, below the first.
    std::unique_ptr<TestClient> other;
    const int64_t otherId = ts.newRole(other, "挑战者");
    ts.editRole(otherId, [](json& record, json& state) { TestService::makeStrong(record, state); });
    ts.enterGame(other, "挑战者");
    // Brings the first role into the game, so it is online when it is beaten.
    role();
    // Rank 11 belongs to the fixture's role. The win swaps 12 and 11 between the two players.
    auto won = other->call("setArenaBattle", {{"ranking", kGladiators + 1}});
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    EXPECT_EQ(TestClient::change(won, "roleMerge").at("arenaRanking"), kGladiators + 1);
    // The loser sent no request, so the news comes as a push on its own connection and has to be
    // waited for.
    auto push = game->takePush(2000ms);
    ASSERT_TRUE(push);
    // Compared as a whole: the loser is told its new rank, 12, and no other field.
    EXPECT_EQ(TestClient::change(*push, "roleMerge"), (json{{"arenaRanking", kGladiators + 2}}));
    EXPECT_EQ(TestClient::eventNames(*push), (Events{"Update_Role", "Update_Main"}));
}

TEST_F(ArenaFeatureTest, APurchaseAddsAChallengeAndOffersTheSameOpponentsAgain) {
    // 45 gems pay for two purchases at 20 each (45, 25, 5) and leave too few for a third. VIP
    // level 0 keeps the daily allowance at five.
    edit([](json& record, json&) {
        record["gem"] = 45;
        record["vip"] = 0;
    });
    const json before = role();
    const json offered = TestClient::change(list(), "gladiators");
    auto bought = game->call("buyArenaChallenge");
    ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
    EXPECT_EQ(TestClient::eventNames(bought), (Events{"Update_Role", "Update_Main", "Arena_List"}));
    const json merge = TestClient::change(bought, "roleMerge");
    EXPECT_EQ(merge.at("gem"), 25);
    EXPECT_EQ(merge.at("challengeNumber"), before.at("challengeNumber").get<int64_t>() + 1);
    // challengeBuy counts the purchases left, not those made: 5 less 1.
    EXPECT_EQ(merge.at("challengeBuy"), 4);
    // A new draw could differ, so equal rows show that the purchase reuses the opponents offered
    // before.
    EXPECT_EQ(TestClient::change(bought, "gladiators"), offered);
    ASSERT_EQ(TestClient::errorCode(game->call("buyArenaChallenge")), "");
    // 5 gems left: refused, nothing spent.
    EXPECT_EQ(TestClient::errorCode(game->call("buyArenaChallenge")), "3001");
    EXPECT_EQ(role().at("gem"), 5);
}

TEST_F(ArenaFeatureTest, EachVipLevelAllowsOneMorePurchaseADay) {
    // VIP level 2 gives 5 + 2 = 7 purchases. They cost 140 of the 1000 gems, so the eighth is
    // refused for the daily limit and not for lack of gems.
    edit([](json& record, json&) {
        record["gem"] = 1000;
        record["vip"] = 2;
    });
    EXPECT_EQ(role().at("challengeBuy"), 7);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(TestClient::errorCode(game->call("buyArenaChallenge")), "") << i;
    EXPECT_EQ(TestClient::errorCode(game->call("buyArenaChallenge")), "3048");
    EXPECT_EQ(role().at("gem"), 1000 - 7 * 20);
    // The next server day gives the purchases back.
    ts.advance(86400);
    // The renewed count arrives with the list itself, without entering the game again.
    EXPECT_EQ(TestClient::change(list(), "roleMerge").at("challengeBuy"), 7);
}

// A malformed id answers 2009. A well-formed id answers 2007 both when no role has it and when the
// role lives on another server.
TEST_F(ArenaFeatureTest, PlayerDataIsRefusedForMalformedIdsAndOtherServers) {
    role();
    for (const json& id : {json(0), json(-1), json("5"), json()})
        EXPECT_EQ(TestClient::errorCode(game->call("getPlayerData", {{"roleId", id}})), "2009")
            << id;
    EXPECT_EQ(TestClient::errorCode(game->call("getPlayerData", {{"roleId", 999999}})), "2007");
    TestClient login(ts.service().loginPort());
    auto answer = ts.loginAs(login, "远方");
    // The second port belongs to server 2, where a new account creates a role whose id is real but
    // foreign to the first server.
    TestClient second(ts.service().gamePorts()[1]);
    second.call("enter", TestClient::enterArgs(answer, 2));
    auto created = second.call("setCharactor", {{"name", "远方"}, {"job", "02"}, {"sex", "F"}});
    const json far = TestClient::change(created, "role");
    auto refused = game->call("getPlayerData", {{"roleId", far.at("roleId")}});
    EXPECT_EQ(TestClient::errorCode(refused), "2007");
    EXPECT_EQ(TestClient::eventNames(refused), Events{"Error_Info"});
}

}  // namespace
