// The achievements on the service: one row a type from the shipped achievement.json, the
// states by the role's own figures, claims credited in storage and handed to the client as
// an id-count award, the badge flag, the login days, and refusals that change nothing.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr int64_t kDay = 24 * 3600;

int64_t held(const json& state, int toolsId) {
    return TestClient::toolsHeld(state.value("tools", json::array()), toolsId);
}

// Each test gets a new service and a new role. The helpers speak to the service as a client would,
// except edit() and stored(), which reach the role's record and state directly.
class AchieveFeatureTest : public ::testing::Test {
protected:
    json states() { return game->call("getFinishAwardState"); }
    json rows() { return TestClient::change(states(), "achieveList"); }
    json rowOf(int type) {
        for (const json& r : rows())
            if (r.at("achieveType") == type) return r;
        // Becomes a JSON null, on which at() throws, so a type missing from the list fails the
        // test that asked for it.
        return nullptr;
    }
    json claim(int id) { return game->call("getFinishAward", {{"achieveId", id}}); }
    json enter() { return TestClient::change(ts.enterGame(game, "成就"), "role"); }
    // Entering afterwards matters: that is when the power and the newAchieve flag are worked out
    // from the edited figures.
    void edit(const std::function<void(json&, json&)>& change) {
        ts.editRole(roleId, change);
        enter();
    }
    // Uses editRole only to read: the callback copies both parts and changes nothing. In the
    // result, [0] is the record and [1] the state.
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) { out = {record, state}; });
        enter();
        return out;
    }

    // The order of these members counts: the initialiser of roleId calls ts.newRole and fills
    // game, so both have to be constructed before it.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "成就");
};

TEST_F(AchieveFeatureTest, ARoleSeesEachTypesFirstRowAndClaimsWhatItReached) {
    json list = rows();
    ASSERT_EQ(list.size(), 7u);
    for (int type = 1; type <= 7; ++type) EXPECT_EQ(list[type - 1].at("achieveType"), type);
    EXPECT_EQ(list[1], (json{{"achieveId", 201},
                             {"achieveType", 2},
                             {"achieveState", 0},
                             {"achieveCondiction", 10},
                             {"achieveAward", "1|30,1020|5"}}));
    EXPECT_EQ(enter().at("newAchieve"), 0);

    // Level 12 passes the 10 that row 201 asks for, but not what row 202 asks, as the checks after
    // the claim show.
    edit([](json& record, json&) { record["level"] = 12; });
    EXPECT_EQ(enter().at("newAchieve"), 1) << "entering brings the flag up to date";
    EXPECT_EQ(rowOf(2).at("achieveState"), 1);
    // Taken after the level edit, so that the differences measured below come from the claim
    // alone.
    const json before = stored();

    const json claimed = claim(201);
    ASSERT_EQ(TestClient::errorCode(claimed), "") << claimed;
    EXPECT_EQ(TestClient::eventNames(claimed), (Events{"Get_FinishAward"}));
    EXPECT_EQ(TestClient::change(claimed, "achieveAward"), "1|30,1020|5");
    EXPECT_EQ(claimed.at("changes").size(), 1u) << "no role or bag change: the client credits";
    const json after = stored();
    // In the award text "1|30,1020|5", id 1 stands for gems and 1020 for tools: 30 gems and 5
    // pieces must have been added in storage.
    EXPECT_EQ(after[0].at("gem"), before[0].at("gem").get<int64_t>() + 30);
    EXPECT_EQ(held(after[1], 1020), held(before[1], 1020) + 5);
    // With 201 claimed and 202 not reached, nothing is left to claim and the flag falls back.
    EXPECT_EQ(after[0].at("newAchieve"), 0);

    EXPECT_EQ(rowOf(2).at("achieveId"), 202);
    EXPECT_EQ(rowOf(2).at("achieveState"), 0);
}

TEST_F(AchieveFeatureTest, RefusalsChangeNothing) {
    // Makes 201 claimable, so the malformed requests fail for their arguments, and the claim after
    // the loop can succeed.
    edit([](json& record, json&) { record["level"] = 12; });
    const json before = stored();
    struct Case {
        json args;
        const char* code;
    } cases[] = {
        {json::object(), "2009"},
        {{{"achieveId", "201"}}, "2009"},
        {{{"achieveId", 999}}, "3215"},
        {{{"achieveId", 202}}, "3216"},  // the type's second, before its first
        {{{"achieveId", 101}}, "3216"},  // VIP 1 not reached
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestClient::errorCode(game->call("getFinishAward", c.args)), c.code) << c.args;
    // One comparison covers the five refusals together, since none of them may leave a trace.
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(TestClient::errorCode(claim(201)), "");
    // The successful claim did change the role, so the repeated claim needs a new snapshot to be
    // measured against.
    const json once = stored();
    EXPECT_EQ(TestClient::errorCode(claim(201)), "3217");
    EXPECT_EQ(stored(), once);
}

// Raises the figures behind six types in one edit, then takes the arena rank and the boss away
// again. Type 6 counts days, which an edit of these figures does not move.
TEST_F(AchieveFeatureTest, FiguresOfEveryTypeReachTheirRows) {
    // Power is worked out from the attributes at entering: a strong role has plenty.
    edit([](json& record, json& state) {
        TestService::makeStrong(record, state);
        record["vip"] = 1;
        record["arenaRanking"] = 9;
        record["bossId"] = 2;  // map 0's boss beaten
        state["tripod"]["level"] = 2;
    });
    ASSERT_GE(enter().at("power"), 1000);
    for (int type : {1, 3, 4, 5, 7}) EXPECT_EQ(rowOf(type).at("achieveState"), 1) << type;
    EXPECT_EQ(rowOf(6).at("achieveState"), 0) << "one day entered";
    edit([](json& record, json&) {
        // A smaller rank is better, so 9 reached the row, yet 0 means unranked and must not pass
        // as better than 9.
        record["arenaRanking"] = 0;
        // bossId names the next boss to fight: 2 means one is beaten, 1 means none.
        record["bossId"] = 1;
    });
    EXPECT_EQ(rowOf(5).at("achieveState"), 0) << "no rank";
    EXPECT_EQ(rowOf(7).at("achieveState"), 0);
}

TEST_F(AchieveFeatureTest, LoginDaysCountOnePerServiceDayEntered) {
    // Two more entries on the day the role was made must not add to its count.
    enter();
    enter();
    EXPECT_EQ(rowOf(6).at("achieveState"), 0);
    // The second service day is what reaches row 601. Its claim then brings up 602, which two days
    // do not reach.
    ts.advance(kDay);
    EXPECT_EQ(enter().at("newAchieve"), 1);
    EXPECT_EQ(rowOf(6).at("achieveState"), 1);
    ASSERT_EQ(TestClient::errorCode(claim(601)), "");
    EXPECT_EQ(rowOf(6).at("achieveId"), 602);
    EXPECT_EQ(rowOf(6).at("achieveState"), 0);
}

TEST_F(AchieveFeatureTest, AClaimedOutTypeShowsIdZeroWithItsLastRow) {
    // Boss 11 comes next, so 10 are beaten, just what the last row of type 7 asks. The three rows
    // are claimed in order because a later one is refused before its predecessor.
    edit([](json& record, json&) { record["bossId"] = 11; });
    for (int id : {701, 702, 703}) ASSERT_EQ(TestClient::errorCode(claim(id)), "") << id;
    EXPECT_EQ(rowOf(7), (json{{"achieveId", 0},
                              {"achieveType", 7},
                              {"achieveState", 2},
                              {"achieveCondiction", 10},
                              {"achieveAward", "1|150,1023|2"}}));
    EXPECT_EQ(TestClient::errorCode(claim(703)), "3217");
}

}  // namespace
