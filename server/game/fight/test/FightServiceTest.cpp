// Fights through the game server: the answers the battle layer gets, what they credit, the
// pacing of fight answers, map bosses, the daily reset, offline gains and quick battles.
#include <gtest/gtest.h>

#include <functional>

#include "server/test/support/TestService.h"

using namespace std::chrono_literals;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

struct Player {
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

Player newPlayer(TestService& ts, const std::string& name, const std::string& job = "01") {
    Player p{name, nullptr, 0};
    ts.enterGame(p.game, name);
    auto created = p.game->call("setCharactor", {{"name", name}, {"job", job}, {"sex", "M"}});
    p.roleId = TestClient::change(created, "role").at("roleId");
    return p;
}

json reenter(TestService& ts, Player& p) {
    return ts.enterGame(p.game, p.name);
}

// Changes a role's saved record and state while the service is down, then enters again.
void editRole(TestService& ts, Player& p, const std::function<void(json&, json&)>& edit) {
    ts.editRole(p.roleId, edit);
    reenter(ts, p);
}

constexpr auto makeStrong = TestService::makeStrong;

void makeHarmless(json& record, json&) {
    record["hp"] = 1;
    record["pAttack_min"] = 0;
    record["pAttack_max"] = 0;
}

json fight(Player& p, int mapIndex = 0) {
    return p.game->call("setBattle", {{"mapType", 0}, {"mapIndex", mapIndex}});
}

json bossFight(Player& p, int mapId, int type) {
    return p.game->callPackage(104, "{\n\"role_id\":" + std::to_string(p.roleId) +
                                        ",\n\"map_id\":" + std::to_string(mapId) +
                                        ",\n\"type\":" + std::to_string(type) + "\n}\n");
}

constexpr auto ticksOf = TestClient::ticksOf;

// Lets the replay of the answered record and the rest after it pass on the server's clock.
void replay(TestService& ts, const json& answer) {
    ts.advance(ticksOf(TestClient::change(answer, "battle")) * 22 / 10 + 11);
}

std::vector<std::string> changeKinds(const json& answer) {
    std::vector<std::string> kinds;
    for (const auto& c : answer.at("changes")) kinds.push_back(c.at("kind"));
    return kinds;
}

bool quiet(const json& answer) {
    return answer.at("changes").empty() && answer.at("events").empty();
}

}  // namespace

TEST(FightService, AFightIsRecordedCreditedAndPaced) {
    TestService ts;
    Player p = newPlayer(ts, "斗士");

    auto first = fight(p);
    auto events = TestClient::eventNames(first);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Start_Battle");
    EXPECT_EQ(events.back(), "Update_Main");
    json battle = TestClient::change(first, "battle");
    ASSERT_TRUE(battle.is_object());
    const json& me = battle.at("fighters").at(0);
    EXPECT_EQ(me.at("pos"), 10);
    EXPECT_EQ(me.at("name"), "斗士");
    EXPECT_EQ(me.at("type"), 0);
    for (size_t i = 1; i < battle.at("fighters").size(); ++i) {
        const json& enemy = battle.at("fighters").at(i);
        EXPECT_EQ(enemy.at("pos"), i * 10 + 1);
        EXPECT_TRUE(enemy.at("tag") == 17001 || enemy.at("tag") == 17002) << enemy;
    }
    const json& result = battle.at("result");
    ASSERT_EQ(result.at("winTeam"), 0);  // a new warrior beats the first map's monsters
    int64_t sales = 0;
    for (const auto& sold : result.at("sold")) sales += sold.at("equipId") == 0 ? 0 : 1;
    json merge = TestClient::change(first, "roleMerge");
    EXPECT_EQ(merge.at("exp"), result.at("exp"));
    const int64_t goldAfterFirst = merge.at("gold");
    EXPECT_EQ(goldAfterFirst, 5000 + result.at("gold").get<int64_t>());
    EXPECT_EQ(sales, 0);  // nothing is auto-sold by default and the bag has room

    // The client asks once a second until the record arrives, then replays it: those
    // requests get nothing, until the replay and the rest after it have passed.
    const int64_t window = ticksOf(battle) * 22 / 10 + 10;
    for (int64_t s = 1; s < window; ++s) {
        ts.advance(1);
        ASSERT_TRUE(quiet(fight(p))) << "second " << s;
    }
    // A map-boss challenge then is refused, not dropped: the client sends it only once.
    auto early = bossFight(p, 1, 0);
    EXPECT_EQ(TestClient::errorCode(early), "3065");
    EXPECT_EQ(early.at("code"), 104);
    EXPECT_TRUE(early.at("changes").empty());
    ts.advance(1);
    auto second = fight(p);
    ASSERT_EQ(TestClient::eventNames(second).front(), "Start_Battle");
    const int64_t secondGold =
        TestClient::change(second, "battle").at("result").at("gold").get<int64_t>();
    const json secondMerge = TestClient::change(second, "roleMerge");

    // Credited once each: entering again shows both fights' gains and no more; the early
    // challenge cost nothing.
    auto entered = reenter(ts, p);
    json role = TestClient::change(entered, "role");
    EXPECT_EQ(role.at("bossChallengeNum"), 3);
    EXPECT_EQ(role.at("gold"), secondMerge.value("gold", json(goldAfterFirst)));
    EXPECT_EQ(role.at("gold").get<int64_t>(), goldAfterFirst + secondGold);
    EXPECT_EQ(TestClient::change(entered, "lastLoginMapId"), 0);
}

TEST(FightService, ReconnectingDoesNotOpenANewFightWindow) {
    TestService ts;
    Player p = newPlayer(ts, "连斗");
    auto first = fight(p);
    ASSERT_EQ(TestClient::eventNames(first).front(), "Start_Battle");
    const int64_t window = ticksOf(TestClient::change(first, "battle")) * 22 / 10 + 10;

    // Every second a new connection (and a second one beside it) asks for a fight: the
    // window belongs to the role, so none is fought before it ends.
    std::unique_ptr<TestClient> beside;
    for (int64_t s = 0; s < window; ++s) {
        reenter(ts, p);
        ASSERT_TRUE(quiet(fight(p))) << "second " << s;
        auto login = std::make_unique<TestClient>(ts.service().loginPort());
        beside = std::make_unique<TestClient>(ts.gamePort());
        beside->call("enter", TestClient::enterArgs(ts.loginAs(*login, p.name)));
        ASSERT_TRUE(quiet(beside->call("setBattle", {{"mapType", 0}, {"mapIndex", 0}})))
            << "second " << s;
        ts.advance(1);
    }
    auto next = beside->call("setBattle", {{"mapType", 0}, {"mapIndex", 0}});
    auto events = TestClient::eventNames(next);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Start_Battle");
}

// The log's "获得金钱" and the hub's floating gain show the record's gold: it holds what the
// pieces sold at once brought, so it is what the role's gold rose by.
TEST(FightService, TheRecordsGoldCountsThePiecesSoldAtOnce) {
    TestService ts;
    Player p = newPlayer(ts, "卖光");
    editRole(ts, p, [](json& record, json& state) {
        makeStrong(record, state);
        record["packageCapacity"] = 0;
    });
    int64_t gold = TestClient::change(reenter(ts, p), "role").at("gold");
    int64_t sales = 0;
    for (int i = 0; i < 100 && sales == 0; ++i) {
        auto answer = fight(p);
        const json result = TestClient::change(answer, "battle").at("result");
        ASSERT_EQ(result.at("winTeam"), 0);
        ASSERT_TRUE(result.at("equips").empty());  // the bag takes nothing
        sales += static_cast<int64_t>(result.at("sold").size());
        const int64_t now = TestClient::change(answer, "roleMerge").at("gold");
        EXPECT_EQ(now - gold, result.at("gold").get<int64_t>()) << "fight " << i;
        gold = now;
        replay(ts, answer);
    }
    EXPECT_GT(sales, 0);
}

TEST(FightService, RefusalsChangeNothing) {
    TestService ts;
    std::unique_ptr<TestClient> roleless;
    ts.enterGame(roleless, "无角色");
    EXPECT_EQ(TestClient::errorCode(roleless->call("setBattle", {{"mapType", 0}, {"mapIndex", 0}})),
              "2007");
    auto noRole = roleless->callPackage(104, "{\"role_id\":1,\"map_id\":1,\"type\":0}");
    EXPECT_EQ(TestClient::errorCode(noRole), "2007");
    EXPECT_EQ(noRole.at("code"), 104);

    Player p = newPlayer(ts, "守规");
    struct Case {
        json args;
        const char* code;
    } cases[] = {
        {{{"mapType", 0}, {"mapIndex", 1}}, "2010"},  // locked until the first boss falls
        {{{"mapType", 0}, {"mapIndex", 9999}}, "2010"},
        {{{"mapType", 0}, {"mapIndex", -1}}, "2009"},
        {{{"mapType", 1}, {"mapIndex", 0}}, "2009"},
        {{{"mapIndex", 0}}, "2009"},
        {{{"mapType", 0}, {"mapIndex", "0"}}, "2009"},
    };
    for (const auto& c : cases) {
        auto answer = p.game->call("setBattle", c.args);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.args;
        EXPECT_TRUE(answer.at("changes").empty()) << c.args;
    }
    EXPECT_EQ(TestClient::errorCode(bossFight(p, 2, 0)), "2010");
    auto otherRole = p.game->callPackage(104, "{\"role_id\":999,\"map_id\":1,\"type\":0}");
    EXPECT_EQ(TestClient::errorCode(otherRole), "2009");
    EXPECT_EQ(otherRole.at("code"), 104);
    EXPECT_EQ(
        TestClient::errorCode(p.game->call("setQuickBattle", {{"mapType", 0}, {"mapIndex", 3}})),
        "2010");
    EXPECT_EQ(TestClient::errorCode(p.game->call("setBattleSettings", {{"flags", {1, 2, 0, 0}}})),
              "2009");

    // The end of a replay is told without an answer; refused fights opened no replay.
    p.game->sendRaw(R"({"op":"gameTheEnd","seq":99,"args":{}})"
                    "\n");
    EXPECT_EQ(TestClient::eventNames(p.game->call("getRandName")), Events{"Get_Rand_Name"});
    EXPECT_FALSE(p.game->takePush(200ms));
    auto ok = fight(p);
    EXPECT_EQ(TestClient::eventNames(ok).front(), "Start_Battle");
    EXPECT_EQ(TestClient::change(reenter(ts, p), "role").at("bossChallengeNum"), 3);
}

TEST(FightService, MapBossesOpenMapsAndCostChallengesOrTokens) {
    TestService ts;
    Player p = newPlayer(ts, "屠龙");
    editRole(ts, p, makeHarmless);
    auto lost = bossFight(p, 1, 0);
    EXPECT_EQ(lost.at("code"), 104);
    ASSERT_EQ(TestClient::eventNames(lost).front(), "Start_Battle");
    json battle = TestClient::change(lost, "battle");
    ASSERT_EQ(battle.at("fighters").size(), 2u);
    EXPECT_EQ(battle.at("fighters").at(1).at("tag"), 17019);
    EXPECT_EQ(battle.at("result").at("winTeam"), 1);
    json merge = TestClient::change(lost, "roleMerge");
    EXPECT_EQ(merge.at("bossChallengeNum"), 2);  // a lost fight costs its challenge too
    EXPECT_FALSE(merge.contains("bossId"));

    editRole(ts, p, makeStrong);
    auto won = bossFight(p, 1, 0);
    ASSERT_EQ(TestClient::change(won, "battle").at("result").at("winTeam"), 0);
    merge = TestClient::change(won, "roleMerge");
    EXPECT_EQ(merge.at("bossId"), 2);  // raised in the answer that brings the record
    EXPECT_EQ(merge.at("bossChallengeNum"), 1);
    replay(ts, won);
    EXPECT_EQ(TestClient::eventNames(fight(p, 1)).front(), "Start_Battle");  // map 1 is open

    // An older boss beaten again opens nothing.
    ts.advance(120);
    auto older = bossFight(p, 1, 0);
    ASSERT_EQ(TestClient::change(older, "battle").at("result").at("winTeam"), 0);
    EXPECT_FALSE(TestClient::change(older, "roleMerge").contains("bossId"));
    // Bosses may drop tokens: none are left for this check.
    editRole(ts, p, [](json&, json& state) { state["tools"] = json::array(); });
    EXPECT_EQ(TestClient::errorCode(bossFight(p, 2, 0)), "3027");  // no free challenge left
    EXPECT_EQ(TestClient::errorCode(bossFight(p, 2, 1)), "3020");  // and no token

    editRole(ts, p, [](json&, json& state) {
        state["tools"] = {{{"toolsId", 1031}, {"quantity", 1}}};
    });
    auto paid = bossFight(p, 2, 1);
    ASSERT_EQ(TestClient::eventNames(paid).front(), "Start_Battle");
    int64_t droppedTokens = 0;
    const json paidRecord = TestClient::change(paid, "battle");
    for (const auto& t : paidRecord.at("result").at("tools")) {
        if (t.at("toolsId") == 1031) droppedTokens = t.at("quantity");
    }
    bool told = false;
    for (const auto& stack : TestClient::change(paid, "toolsMerge")) {
        if (stack.at("toolsId") == 1031) {
            EXPECT_EQ(stack.at("quantity"), droppedTokens);
            told = true;
        }
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(TestClient::change(paid, "roleMerge").at("bossId"), 3);
    auto events = TestClient::eventNames(paid);
    EXPECT_NE(std::find(events.begin(), events.end(), "Update_Tools"), events.end());
}

TEST(FightService, FreeChallengesComeBackAtTheDayChange) {
    TestService ts;
    Player p = newPlayer(ts, "每日");
    editRole(ts, p, makeHarmless);
    for (int i = 0; i < 3; ++i) {
        auto answer = bossFight(p, 1, 0);
        ASSERT_EQ(TestClient::eventNames(answer).front(), "Start_Battle") << i;
        replay(ts, answer);
    }
    EXPECT_EQ(TestClient::errorCode(bossFight(p, 1, 0)), "3027");
    // The service's day turns at midnight in UTC+8: kNow is 06:13:20 there.
    ts.setNow(TestService::kNow + 17 * 3600 + 46 * 60 + 39);
    EXPECT_EQ(TestClient::errorCode(bossFight(p, 1, 0)), "3027");
    ts.advance(1);
    auto fresh = bossFight(p, 1, 0);
    ASSERT_EQ(TestClient::eventNames(fresh).front(), "Start_Battle");
    EXPECT_EQ(TestClient::change(fresh, "roleMerge").at("bossChallengeNum"), 2);
}

TEST(FightService, TimeAwayIsFoughtOnceAndToldWithTheFirstFight) {
    TestService ts;
    Player p = newPlayer(ts, "挂机");
    auto before = fight(p);
    ASSERT_EQ(TestClient::change(before, "battle").at("result").at("winTeam"), 0);
    const json roleBefore = TestClient::change(reenter(ts, p), "role");

    // Two hours away, counted from when the role was last seen.
    ts.restart();
    ts.advance(7200);
    json role = TestClient::change(reenter(ts, p), "role");
    EXPECT_GT(role.at("gold"), roleBefore.at("gold"));
    EXPECT_GT(role.at("level"), roleBefore.at("level"));

    auto first = fight(p);
    auto kinds = changeKinds(first);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), "offline");
    auto events = TestClient::eventNames(first);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "OfflineData_Set");
    EXPECT_EQ(events[1], "Start_Battle");
    json offline = TestClient::change(first, "offline");
    EXPECT_EQ(offline.at("offlineTime"), 7200);
    EXPECT_GT(offline.at("battleNumber"), 100);
    EXPECT_EQ(offline.at("level"), role.at("level"));
    EXPECT_EQ(offline.at("money").get<int64_t>() + offline.at("equipSellPrice").get<int64_t>(),
              role.at("gold").get<int64_t>() - roleBefore.at("gold").get<int64_t>());
    EXPECT_EQ(offline.at("equipCountByColor").size(), 5u);

    // Shown once; the next fight and the next session bring none.
    replay(ts, first);
    EXPECT_TRUE(TestClient::change(fight(p), "offline").is_null());
    ts.restart();
    json again = TestClient::change(reenter(ts, p), "role");
    EXPECT_EQ(again.at("gold"), TestClient::change(reenter(ts, p), "role").at("gold"));
    EXPECT_TRUE(TestClient::change(fight(p), "offline").is_null());
}

TEST(FightService, OnlyAnAbsenceIsFoughtAndOnlyOnce) {
    TestService ts;
    Player p = newPlayer(ts, "常在");
    auto first = fight(p);
    ASSERT_EQ(TestClient::change(first, "battle").at("result").at("winTeam"), 0);
    const int64_t gold = TestClient::change(first, "roleMerge").at("gold");

    // Two hours in play without fighting, then another connection takes the role over: the
    // role was never away, so nothing is credited.
    ts.advance(7200);
    auto takenOver = reenter(ts, p);
    EXPECT_EQ(TestClient::change(takenOver, "role").at("gold"), gold);
    EXPECT_TRUE(TestClient::change(fight(p), "offline").is_null());

    // Away for real: credited at the next entry, and entering again and again adds nothing.
    ts.restart();
    ts.advance(7200);
    const int64_t credited = TestClient::change(reenter(ts, p), "role").at("gold");
    EXPECT_GT(credited, gold);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TestClient::change(reenter(ts, p), "role").at("gold"), credited) << i;
    }
}

TEST(FightService, QuickBattlesAnswerWithASummaryAndAFullBagSells) {
    TestService ts;
    Player p = newPlayer(ts, "速战");
    editRole(ts, p, [](json& record, json&) { record["packageCapacity"] = 0; });
    for (int left = 2; left >= 0; --left) {
        auto answer = p.game->call("setQuickBattle", {{"mapType", 0}, {"mapIndex", 0}});
        auto events = TestClient::eventNames(answer);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "OfflineData_Set");
        json summary = TestClient::change(answer, "offline");
        EXPECT_EQ(summary.at("offlineTime"), 7200);
        EXPECT_GT(summary.at("battleNumber"), 0);
        int64_t pieces = 0;
        for (const auto& count : summary.at("equipCountByColor")) pieces += count.get<int64_t>();
        // The bag holds nothing, so every piece was sold.
        EXPECT_EQ(summary.at("equipSellNumber"), pieces);
        EXPECT_TRUE(TestClient::change(answer, "equipMerge").is_null());
        EXPECT_EQ(TestClient::change(answer, "roleMerge").at("quickBattleBuy"), left);
    }
    EXPECT_EQ(
        TestClient::errorCode(p.game->call("setQuickBattle", {{"mapType", 0}, {"mapIndex", 0}})),
        "3028");
}

TEST(FightService, AutoSellSettingsAreKept) {
    TestService ts;
    Player p = newPlayer(ts, "卖货");
    auto saved = p.game->call("setBattleSettings", {{"flags", {1, 1, 0, 0}}});
    EXPECT_EQ(TestClient::change(saved, "colorSettings"), (json{1, 1, 0, 0}));
    EXPECT_TRUE(saved.at("events").empty());
    EXPECT_EQ(TestClient::change(reenter(ts, p), "colorSettings"), (json{1, 1, 0, 0}));
}
