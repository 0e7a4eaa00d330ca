// The city war on the service, on the week of UTC+8: registration on Monday, joining on
// Tuesday until 20:00, the war fought once from 20:00, the holders' salary from 21:00. Every
// refusal changes nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server/game/StoredJson.h"
#include "server/game/family/test/FamilyServiceFixture.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"
#include "server/test/support/TestService.h"

namespace {

using family_test::Events;
using family_test::Player;
using nlohmann::json;

constexpr int64_t kMonday = 1767542400;  // 5 January 2026, 00:00 in UTC+8
constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kHour = 3600;

// Moves the service clock through a fixed week and reduces most requests to one string, a code or
// an event name, so a whole stage can be checked in a few lines. City lists are indexed from 0
// while requests number the cities from 1, so city 1 is element 0.
class FamilyWarTest : public family_test::FamilyServiceFixture {
protected:
    // weekday 1 (Monday) to 7 of the first week, at that hour.
    void at(int weekday, int64_t hour, int64_t second = 0) {
        // For example, at(1, 23, 3599) gives kMonday + 86399, the last second of Monday, and at(2,
        // 0) is the second after it.
        ts.setNow(kMonday + (weekday - 1) * kDay + hour * kHour + second);
    }
    // The refusal's code, or the answer's first event.
    static std::string outcome(const json& answer) {
        const std::string code = TestClient::errorCode(answer);
        // An empty code is taken to mean that the request was not refused; at(0) then throws if
        // the answer carries no event.
        return code.empty() ? TestClient::eventNames(answer).at(0) : code;
    }
    static json init(Player& p) {
        auto answer = p.game->call("familyBattleInit");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Family_Battle_Init"});
        return answer;
    }
    // The city is taken as JSON rather than as a number, so that tests can send text, null or
    // numbers out of range.
    static std::string apply(Player& p, json city) {
        return outcome(p.game->call("familyBattleApply", {{"city", std::move(city)}}));
    }
    static std::string simple(Player& p, const std::string& op) {
        return outcome(p.game->call(op));
    }
    static json matches(Player& p) {
        auto answer = p.game->call("familyBattleGetDate");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Family_Battle_Get_Date"});
        return TestClient::change(answer, "familyBattleMatches");
    }
    static json holders(Player& p) {
        return TestClient::change(init(p), "familyBattle")["holders"];
    }
    json stored(const Player& p) {
        json record;
        // The record is read while the service is down, and every player then enters again. That
        // replaces the clients, so callers must go through Player.game afresh afterwards.
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            record = json::parse(storage.findRoleById(p.roleId)->record);
        });
        for (auto& other : players_) enter(*other);
        return record;
    }
};

TEST_F(FamilyWarTest, RegistrationAndJoiningKeepToTheirStagesPostsAndOncePerWar) {
    Player& a = newPlayer("城战甲");
    Player& m = newPlayer("城战乙");
    Player& v = newPlayer("城战丙");
    Player& b = newPlayer("城战丁");
    seed();
    family(a, "攻城家族", {&m, &v});
    // Operation 2 changes v's post: below he may register the family, while the plain member m
    // gets 3115 for the same kind of request.
    EXPECT_EQ(TestClient::eventNames(operate(a, v, 2)), Events{"Operate_Family"});
    family(b, "守城家族");

    at(1, 9);
    // Accepted cities run from 1 to 3, so 0, 4 and -1 fall outside the range; text and null fail
    // by their type.
    for (const json& city : {json(0), json(4), json(-1), json("1"), json(nullptr)})
        EXPECT_EQ(apply(a, city), "2009") << city;
    EXPECT_EQ(apply(m, 1), "3115");
    EXPECT_EQ(simple(m, "familyBattleJoin"), "3130");
    EXPECT_EQ(simple(a, "familyBattleGetPay"), "3130");
    EXPECT_EQ(apply(v, 2), "Family_Battle_Apply");
    // One registration counts for the whole family: v has chosen city 2, so the chairman cannot
    // add city 1.
    EXPECT_EQ(apply(a, 1), "3131");
    at(1, 23, 3599);
    EXPECT_EQ(apply(b, 2), "Family_Battle_Apply");
    auto answer = init(m);
    EXPECT_EQ(TestClient::change(answer, "myFamily")["fightCityId"], 2);
    const json battle = TestClient::change(answer, "familyBattle");
    EXPECT_EQ(battle["serverTime"], kMonday + kDay - 1);
    EXPECT_EQ(
        battle["joiners"],
        json::parse(
            R"([[],[{"familyId":1,"name":"攻城家族"},{"familyId":2,"name":"守城家族"}],[]])"));
    // The change kinds go before the war's own, so the tab draws from current fields.
    ASSERT_EQ(answer["changes"].size(), 3u);
    EXPECT_EQ(answer["changes"][0]["kind"], "myFamily");
    EXPECT_EQ(answer["changes"][1]["kind"], "roleGuard");

    at(2, 0);
    // The family is registered already, yet the code is 3130 and not 3131, so the stage is judged
    // before the earlier registration.
    EXPECT_EQ(apply(a, 1), "3130");
    EXPECT_EQ(simple(m, "familyBattleJoin"), "Family_Battle_Join");
    EXPECT_EQ(simple(m, "familyBattleJoin"), "3133");
    at(2, 19, 3599);
    EXPECT_EQ(simple(a, "familyBattleJoin"), "Family_Battle_Join");
    // The list keeps the order of joining, m before a, as ids parted by a comma.
    EXPECT_EQ(TestClient::change(init(a), "myFamily")["fightCityActor"],
              std::to_string(m.roleId) + "," + std::to_string(a.roleId));
    at(2, 20);
    EXPECT_EQ(simple(v, "familyBattleJoin"), "3130");
    EXPECT_EQ(simple(a, "familyBattleGetPay"), "3130");
}

TEST_F(FamilyWarTest, AJoinNeedsTheFamilyRegistered) {
    Player& a = newPlayer("未报甲");
    seed();
    family(a, "未报家族");
    at(2, 10);
    EXPECT_EQ(simple(a, "familyBattleJoin"), "3132");
    // Created after seed, which is enough here since he founds nothing. Salary and registration
    // are both shut on Tuesday morning, yet he gets 3115 and not 3130, so membership is checked
    // before the stage.
    Player& loner = newPlayer("无族者");
    for (const std::string op : {"familyBattleInit", "familyBattleJoin", "familyBattleGetPay"})
        EXPECT_EQ(simple(loner, op), "3115") << op;
    EXPECT_EQ(apply(loner, 1), "3115");
}

TEST_F(FamilyWarTest, TheWarIsFoughtOnceAndItsHoldersTakeTheSalaryOnce) {
    Player& a = newPlayer("胜负甲");
    Player& m = newPlayer("胜负乙");
    Player& b = newPlayer("胜负丙");
    Player& n = newPlayer("胜负丁");
    Player& late = newPlayer("后来者");
    seed();
    family(a, "甲家族", {&m});
    family(b, "乙家族", {&n});
    at(1, 12);
    ASSERT_EQ(apply(a, 1), "Family_Battle_Apply");
    ASSERT_EQ(apply(b, 1), "Family_Battle_Apply");
    at(2, 12);
    for (Player* p : {&a, &m, &b, &n})
        ASSERT_EQ(simple(*p, "familyBattleJoin"), "Family_Battle_Join");

    at(2, 20, 5);
    const json fought = matches(a);
    ASSERT_EQ(fought.size(), 3u);
    EXPECT_TRUE(fought[1].empty());
    EXPECT_TRUE(fought[2].empty());
    ASSERT_EQ(fought[0].size(), 1u);
    // A reference into fought, which has to stay alive and unchanged until the last use of match
    // near the end of the test.
    const json& match = fought[0][0];
    EXPECT_EQ(match["teamAFamilyName"], "甲家族");
    EXPECT_EQ(match["teamBFamilyName"], "乙家族");
    ASSERT_EQ(match["teamA"].size(), 2u);
    EXPECT_EQ(match["teamA"][0]["id"], a.roleId);
    EXPECT_EQ(match["teamA"][0]["nichname"], "胜负甲");
    // Every duel puts one fighter out, until a side has none left: 2 to 3 duels.
    const json& duels = match["duels"];
    ASSERT_GE(duels.size(), 2u);
    ASSERT_LE(duels.size(), 3u);
    std::set<int64_t> out;
    std::map<int64_t, json> start;
    for (const auto& f : match["teamA"]) start[f["id"]] = f;
    for (const auto& f : match["teamB"]) start[f["id"]] = f;
    for (const auto& d : duels) {
        EXPECT_FALSE(out.count(d["roleA"])) << d;
        // roleB is the loser of a duel and may be listed once as such; roleA is the one left
        // standing and must not have lost before.
        EXPECT_TRUE(out.insert(d["roleB"].get<int64_t>()).second) << d;
        const json& s = start.at(d["roleA"]);
        EXPECT_GE(d["roleAHp"].get<int64_t>(), 1);
        EXPECT_LE(d["roleAHp"], s["hp"]);
        // Integer division: a fighter who started with 255 hp would show an addHp of 25.
        EXPECT_EQ(d["addHp"], s["hp"].get<int64_t>() / 10);
        EXPECT_EQ(d["addMp"], s["mp"].get<int64_t>() / 10);
    }
    const bool aWon = match["winTeamId"] == match["teamAFamilyId"];
    for (const auto& f : (aWon ? match["teamB"] : match["teamA"])) EXPECT_TRUE(out.count(f["id"]));
    // Both are ordinary members, not chairmen, so the salary checks below do not rest on a post.
    Player& winner = aWon ? m : n;
    Player& loser = aWon ? n : m;

    // Asked again, the war is not fought twice.
    at(3, 9);
    EXPECT_EQ(matches(b), fought);
    EXPECT_EQ(holders(loser)[0]["name"], aWon ? "甲家族" : "乙家族");
    EXPECT_EQ(holders(loser)[1], json::parse(R"({"familyId":0,"name":""})"));
    // The registrations went with the war.
    EXPECT_EQ(TestClient::change(init(a), "myFamily")["fightCityId"], 0);

    // The newcomer of the holding family came after the battle.
    EXPECT_EQ(
        TestClient::eventNames(late.game->call("joinFamily", {{"familyId", match["winTeamId"]}})),
        Events{"Join_Family"});
    EXPECT_EQ(TestClient::eventNames(operate(aWon ? a : b, late, 5)), Events{"Operate_Family"});
    EXPECT_EQ(simple(late, "familyBattleGetPay"), "3115");
    EXPECT_EQ(simple(loser, "familyBattleGetPay"), "3115");

    // stored restarts the service, so the city's holder and the right to the salary have to
    // survive a restart as well.
    const json before = stored(winner);
    auto paid = winner.game->call("familyBattleGetPay");
    EXPECT_EQ(TestClient::eventNames(paid), Events{"Family_Battle_Get_Pay"});
    ASSERT_EQ(paid["changes"].size(), 1u);  // no role or bag change: the client credits it
    EXPECT_EQ(TestClient::change(paid, "achieveAward"), "1020|10,1|200,2|100000");
    // This second claim comes before the record is read again, so the sums below also show that it
    // credited nothing.
    EXPECT_EQ(simple(winner, "familyBattleGetPay"), "3134");
    const json after = stored(winner);
    // The award's parts 1|200 and 2|100000 match the 200 gems and 100000 gold added to the saved
    // record.
    EXPECT_EQ(after["gem"].get<int64_t>(), before["gem"].get<int64_t>() + 200);
    EXPECT_EQ(after["gold"].get<int64_t>(), before["gold"].get<int64_t>() + 100000);
    EXPECT_EQ(TestClient::change(init(winner), "roleGuard")["fightCityGift"], 1);

    // Friday's war, which nobody entered, leaves the city with its holder and a new salary.
    at(5, 21);
    // Three empty lists: Tuesday's matches are no longer shown once Friday's war is over.
    EXPECT_EQ(matches(a), json::parse("[[],[],[]]"));
    EXPECT_EQ(holders(a)[0]["familyId"], match["winTeamId"]);
    EXPECT_EQ(TestClient::change(init(winner), "roleGuard")["fightCityGift"], 0);
    EXPECT_EQ(simple(winner, "familyBattleGetPay"), "Family_Battle_Get_Pay");
}

TEST_F(FamilyWarTest, PairsGoInRegistrationOrderWithAByeAndALoneEntrantTakesItsCity) {
    Player& a = newPlayer("一号");
    Player& b = newPlayer("二号");
    Player& c = newPlayer("三号");
    Player& d = newPlayer("四号");
    Player& e = newPlayer("五号");
    seed();
    family(a, "一家族");
    family(b, "二家族");
    family(c, "三家族");
    family(d, "四家族");
    family(e, "五家族");
    at(4, 10);  // Thursday, for Friday's war
    // Registered as c, a, b but joined below as a, b, c, so the expected pairs tell the two orders
    // apart.
    for (Player* p : {&c, &a, &b}) ASSERT_EQ(apply(*p, 2), "Family_Battle_Apply");
    ASSERT_EQ(apply(d, 3), "Family_Battle_Apply");
    ASSERT_EQ(apply(e, 1), "Family_Battle_Apply");
    at(5, 10);
    for (Player* p : {&a, &b, &c, &d})
        ASSERT_EQ(simple(*p, "familyBattleJoin"), "Family_Battle_Join");

    at(6, 10);
    const json fought = matches(a);
    // The one registered without members did not enter: city 1 keeps having no holder.
    EXPECT_TRUE(fought[0].empty());
    EXPECT_EQ(holders(a)[0]["familyId"], 0);
    ASSERT_EQ(fought[1].size(), 2u);
    EXPECT_EQ(fought[1][0]["teamAFamilyName"], "三家族");
    EXPECT_EQ(fought[1][0]["teamBFamilyName"], "一家族");
    EXPECT_EQ(fought[1][1]["teamBFamilyName"], "二家族");
    // Three entrants make two matches: c meets a while b waits, and the winner then stands as team
    // A against b.
    EXPECT_EQ(fought[1][1]["teamAFamilyId"], fought[1][0]["winTeamId"]);
    EXPECT_EQ(holders(a)[1]["familyId"], fought[1][1]["winTeamId"]);
    EXPECT_TRUE(fought[2].empty());
    // The family of d holds city 3 without a match, as nobody else entered for it.
    EXPECT_EQ(holders(a)[2]["name"], "四家族");
    // The war's entrants stay listed after it.
    EXPECT_EQ(TestClient::change(init(e), "familyBattle")["joiners"][0][0]["name"], "五家族");
}

}  // namespace
