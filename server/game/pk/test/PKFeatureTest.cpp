// PK fights through the game server: the candidate list, attacks and their refusals, the
// records of both sides, drop protection and bought attempts.
#include <gtest/gtest.h>

#include <fstream>

#include "server/game/fight/FightRandom.h"
#include "server/game/pk/PKFeature.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr auto ticksOf = TestClient::ticksOf;

// Drives a running service through one client per role. A test adds its players first, lets them
// all enter, and then sends requests, since an edit after entering would cut the clients off
// again.
class PKFeatureTest : public ::testing::Test {
protected:
    // A derived fixture can pass its own directory of tables here, as PKDropTest does.
    explicit PKFeatureTest(std::filesystem::path tables = {}) : ts(std::move(tables)) {}

    struct Player {
        std::string name;
        int64_t id = 0;
        std::unique_ptr<TestClient> game;
    };
    // Each Player sits behind a unique_ptr, so the returned reference stays valid while later
    // calls grow the vector. The more callback runs after the level is set and can change any part
    // of the record or state.
    Player& add(const std::string& name, int level,
                const std::function<void(json&, json&)>& more = {}) {
        auto& p = players.emplace_back(std::make_unique<Player>());
        p->name = name;
        p->id = ts.newRole(p->game, name);
        ts.editRole(p->id, [&](json& record, json& state) {
            record["level"] = level;
            if (more) more(record, state);
        });
        return *p;
    }
    // editRole restarts the service: everyone enters again.
    void enterAll() {
        for (auto& p : players) ts.enterGame(p->game, p->name);
    }
    // Entering again fetches the role as the service holds it, which makes it fit for comparing
    // before and after a request.
    json role(Player& p) { return TestClient::change(ts.enterGame(p.game, p.name), "role"); }
    static json attack(Player& p, const json& roleId) {
        return p.game->call("attackPKMapPlayer", {{"roleId", roleId}});
    }
    static json records(Player& p) {
        return TestClient::change(p.game->call("getPKRecord"), "pkRecords");
    }
    // Moves the clock past the playing time of a battle: 2.2 for each tick, plus 11. Multiplying
    // before dividing keeps the fraction in whole numbers, so 7 ticks give 154 / 10 = 15, and 26
    // in all.
    void replayed(const json& answer) {
        ts.advance(ticksOf(TestClient::change(answer, "battle")) * 22 / 10 + 11);
    }

    // Declared before players, so the clients are destroyed first and the service outlives their
    // connections.
    TestService ts;
    std::vector<std::unique_ptr<Player>> players;
};

// The added levels lie on both sides of the asking role's 30 and on both sides of the PK level 12,
// so the order and the lower limit show in one answer.
TEST_F(PKFeatureTest, TheListHoldsPlayersFromThePKLevelNearestFirst) {
    Player& me = add("玩家甲", 30);
    add("玩家乙", 11);
    add("玩家丙", 12, [](json& record, json&) {
        record["kill"] = 520;
        record["extend"]["family_name"] = "青龙会";
    });
    add("玩家丁", 33);
    add("玩家戊", 28);
    add("玩家己", 30,
        [](json&, json& state) { state["pkProtectedUntil"] = TestService::kNow + 60; });
    enterAll();
    auto answer = me.game->call("getPKFightPlayer");
    EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_PK_Player"});
    const json list = TestClient::change(answer, "pkPlayers");
    // The level distances from 30 are 0, 2, 3 and 18, counted upwards and downwards alike, which
    // gives the order expected below.
    std::vector<std::string> names;
    for (const auto& row : list) names.push_back(row.at("name"));
    // No gladiator, not the own role, none below level 12.
    EXPECT_EQ(names, (std::vector<std::string>{"玩家己", "玩家戊", "玩家丁", "玩家丙"}));
    // A protected role stays on the list and is only flagged, so the client can show it.
    EXPECT_EQ(list.at(0).at("isInProtect"), 1);
    EXPECT_EQ(list.at(1).at("isInProtect"), 0);
    // Index 3 is the level 12 role. Its edited kill value and family name come back as pkValue and
    // familyName, while a role without a family gets an empty string.
    const json& third = list.at(3);
    EXPECT_EQ(third.at("pkValue"), 520);
    EXPECT_EQ(third.at("familyName"), "青龙会");
    EXPECT_EQ(third.at("level"), 12);
    EXPECT_EQ(third.at("occupation"), 1);
    EXPECT_EQ(list.at(1).at("familyName"), "");
    // Protection ends with its time.
    ts.advance(61);
    // The clock is now one second past the end at kNow + 60. The role is still at index 0 because
    // its level has not changed.
    EXPECT_EQ(
        TestClient::change(me.game->call("getPKFightPlayer"), "pkPlayers").at(0).at("isInProtect"),
        0);
}

// Runs through the refusals one by one and checks that none of them costs the attacker anything or
// leaves a record.
TEST_F(PKFeatureTest, RefusedAttacksChangeNothing) {
    Player& me = add("玩家甲", 30);
    Player& low = add("玩家乙", 11);
    Player& guarded = add("玩家丙", 30, [](json&, json& state) {
        state["pkProtectedUntil"] = TestService::kNow + 600;
    });
    Player& open = add("玩家丁", 30);
    enterAll();
    // A gladiator of the arena: on the ladder, never on the PK list.
    const json ladder =
        TestClient::change(me.game->call("getRankingList", {{"kind", 3}}), "gladiators");
    // The ladder places the shipped gladiators above the players, so its first row is a gladiator.
    const json gladiator = ladder.at(0).at("roleId");
    // A role of the second game server.
    TestClient login(ts.service().loginPort());
    // This role exists, but on game server 2, entered through the second game port. It shows that
    // an id must belong to the attacker's own server.
    auto loggedIn = ts.loginAs(login, "远方");
    TestClient second(ts.service().gamePorts()[1]);
    second.call("enter", TestClient::enterArgs(loggedIn, 2));
    const json far = TestClient::change(
        second.call("setCharactor", {{"name", "远方"}, {"job", "02"}, {"sex", "F"}}), "role");

    const json before = role(me);
    // Zero, a string and null fail as arguments, and the own id has its own code. An unknown id, a
    // gladiator, a role below level 12 and one of another server all share 3051.
    const std::pair<json, std::string> cases[] = {
        {0, "2009"},          {"5", "2009"},       {json(), "2009"}, {me.id, "3050"},
        {999999, "3051"},     {gladiator, "3051"}, {low.id, "3051"}, {far.at("roleId"), "3051"},
        {guarded.id, "3052"},
    };
    for (const auto& [target, code] : cases) {
        auto answer = attack(me, target);
        EXPECT_EQ(TestClient::errorCode(answer), code) << target;
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Error_Info"});
    }
    // Compares the whole role, so a spent attempt or a raised kill value would show here.
    EXPECT_EQ(role(me), before);
    ts.editRole(me.id, [](json& record, json&) { record["pkNumber"] = 0; });
    enterAll();
    // Protection is told before the attempts.
    EXPECT_EQ(TestClient::errorCode(attack(me, guarded.id)), "3052");
    // This target is unprotected and of a fitting level, so the missing attempts are the only
    // reason left to refuse.
    EXPECT_EQ(TestClient::errorCode(attack(me, open.id)), "3053");
    EXPECT_TRUE(records(me).empty());
    EXPECT_TRUE(records(open).empty());
}

// Two fights, one in each direction, cover a won and a lost attack and the record each side gets.
TEST_F(PKFeatureTest, AFightSpendsAnAttemptRaisesTheKillValueAndRecordsBothSides) {
    Player& me = add("玩家甲", 30, [](json& record, json& state) {
        TestService::makeStrong(record, state);
        record["kill"] = 40;
    });
    Player& other = add("玩家乙", 25);
    enterAll();
    // Read from the entering answer instead of written as a number, so the test does not depend on
    // how many attempts a new role starts with.
    const int64_t attempts = role(me).at("pkNumber");
    auto won = attack(me, other.id);
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    EXPECT_EQ(TestClient::eventNames(won).front(), "Start_Battle");
    const json merge = TestClient::change(won, "roleMerge");
    EXPECT_EQ(merge.at("pkNumber"), attempts - 1);
    // The edited value of 40 rises by the kill step of 10.
    EXPECT_EQ(merge.at("kill"), 50);
    // Two hours between fight and question separate the two times in a record: dropTime stays at
    // the fight, currentTime is the moment of asking.
    ts.advance(7200);
    auto answer = me.game->call("getPKRecord");
    EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_PK_Record"});
    const json mine = TestClient::change(answer, "pkRecords");
    // The whole object is compared, so a field too many fails as well. Both equip fields are 0
    // because no piece changed hands.
    ASSERT_EQ(mine.size(), 1u);
    // Level 30 reaches the third city.
    EXPECT_EQ(mine.at(0), (json{{"pkType", 5},
                                {"equipId", 0},
                                {"mapId", 113},
                                {"name", "玩家乙"},
                                {"dropTime", TestService::kNow},
                                {"currentTime", TestService::kNow + 7200},
                                {"equipColor", 0}}));
    // Each fight writes one kind per side: 5 for a won attack and 1 for the beaten defender, 4 for
    // a lost attack and 3 for the defender who held.
    const json theirs = records(other);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs.at(0).at("pkType"), 1);
    EXPECT_EQ(theirs.at(0).at("name"), "玩家甲");
    EXPECT_EQ(theirs.at(0).at("mapId"), 113);

    // The weaker side attacking loses: kinds 4 and 3, newest first.
    auto lost = attack(other, me.id);
    ASSERT_EQ(TestClient::errorCode(lost), "") << lost;
    EXPECT_EQ(records(other).at(0).at("pkType"), 4);
    EXPECT_EQ(records(other).at(1).at("pkType"), 1);
    EXPECT_EQ(records(me).at(0).at("pkType"), 3);
    EXPECT_EQ(records(me).at(0).at("name"), "玩家乙");
}

// Fights 21 times, one more than a role keeps, with 25 attempts so that none of the attacks is
// refused for lack of them.
TEST_F(PKFeatureTest, RecordsKeepTheNewestTwenty) {
    Player& me = add("玩家甲", 30, [](json& record, json& state) {
        TestService::makeStrong(record, state);
        record["pkNumber"] = 25;
    });
    // Nothing worn to lose, so no win protects it.
    Player& other =
        add("玩家乙", 30, [](json&, json& state) { state["wearEquip"] = json::array(); });
    enterAll();
    for (int i = 0; i < 21; ++i) {
        auto answer = attack(me, other.id);
        ASSERT_EQ(TestClient::errorCode(answer), "") << i << answer;
        // Moving the clock on after each fight also gives every record a later dropTime, which the
        // comparison of first and last below needs.
        replayed(answer);
    }
    const json mine = records(me);
    ASSERT_EQ(mine.size(), 20u);
    EXPECT_GT(mine.at(0).at("dropTime").get<int64_t>(), mine.at(19).at("dropTime").get<int64_t>());
    EXPECT_EQ(records(other).size(), 20u);
}

// The n-th purchase of a day costs n times 20 gems. From 65 gems the first leaves 45 and the
// second 5.
TEST_F(PKFeatureTest, APurchaseCostsTwentyMoreEachTimeUpToTheDaysLimit) {
    Player& me = add("玩家甲", 30, [](json& record, json&) { record["gem"] = 65; });
    enterAll();
    const int64_t attempts = role(me).at("pkNumber");
    auto bought = me.game->call("buyPkFightCount");
    ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
    EXPECT_EQ(TestClient::eventNames(bought),
              (Events{"Buy_PK_Count", "Update_Role", "Update_Main"}));
    json merge = TestClient::change(bought, "roleMerge");
    EXPECT_EQ(merge.at("gem"), 45);
    EXPECT_EQ(merge.at("pkNumber"), attempts + 1);
    // The client counts the purchase itself.
    EXPECT_FALSE(merge.contains("extend")) << merge;
    merge = TestClient::change(me.game->call("buyPkFightCount"), "roleMerge");
    EXPECT_EQ(merge.at("gem"), 5);
    // The entering answer carries the true count.
    const json after = role(me);
    EXPECT_EQ(after.at("extend").at("buyed_pk_number"), "2");
    // The third purchase would cost 60 with 5 gems left. The refusal must leave the gems, the
    // attempts and the count as they were.
    EXPECT_EQ(TestClient::errorCode(me.game->call("buyPkFightCount")), "3001");
    EXPECT_EQ(role(me), after);

    // The count is stored as text. At 10 it has reached the day's limit, and the large sum of gems
    // rules out a refusal for lack of them.
    ts.editRole(me.id, [](json& record, json&) {
        record["gem"] = 10000;
        record["extend"]["buyed_pk_number"] = "10";
    });
    enterAll();
    const json limited = role(me);
    EXPECT_EQ(TestClient::errorCode(me.game->call("buyPkFightCount")), "3054");
    EXPECT_EQ(role(me), limited);
    // The next server day starts the count again.
    ts.advance(86400);
    merge = TestClient::change(me.game->call("buyPkFightCount"), "roleMerge");
    // The price is back at 20, where an eleventh purchase of the same day would have cost 220.
    EXPECT_EQ(merge.at("gem"), 10000 - 20);
}

// Level 11 is one short. The gems would pay for a purchase and the target is open to attack, so
// only the asker's level can cause the three refusals.
TEST_F(PKFeatureTest, BelowThePKLevelNothingIsOffered) {
    Player& me = add("玩家甲", 11, [](json& record, json&) { record["gem"] = 100; });
    Player& other = add("玩家乙", 30);
    enterAll();
    EXPECT_EQ(TestClient::errorCode(me.game->call("getPKFightPlayer")), "3002");
    EXPECT_EQ(TestClient::errorCode(attack(me, other.id)), "3002");
    EXPECT_EQ(TestClient::errorCode(me.game->call("buyPkFightCount")), "3002");
}

// A win that always draws a piece: it goes to the winner by mail, and the defender is
// protected for the table's time.
class PKDropTest : public PKFeatureTest {
protected:
    // Static because it runs to build the base class's argument, before any part of the object
    // exists.
    static std::filesystem::path tables() {
        auto dir = TestService::copyOfShippedTables("pk-drop");
        json rules = json::parse(std::ifstream(dir / "pk_rules.json"));
        // A rate of 10000 in 10000 makes the draw certain against a defender whose name is not
        // red.
        rules["dropRate"] = 10000;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the service reads it.
        std::ofstream(dir / "pk_rules.json") << rules.dump();
        return dir;
    }
    PKDropTest() : PKFeatureTest(tables()) {}
};

TEST_F(PKDropTest, AWinThatDrawsAPieceMailsItToTheWinnerAndProtectsTheDefender) {
    Player& me = add("玩家甲", 30, [](json& record, json& state) {
        TestService::makeStrong(record, state);
        record["pkNumber"] = 5;
    });
    Player& other = add("玩家乙", 30, [](json&, json& state) {
        // A single unlocked piece leaves the draw just one choice, so the test can name the piece
        // it expects.
        state["wearEquip"] =
            json::array({{{"serverId", 901}, {"equipId", 1}, {"slot", 1}, {"locked", 0}}});
    });
    enterAll();
    auto won = attack(me, other.id);
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    replayed(won);
    EXPECT_EQ(
        TestClient::change(me.game->call("getPKFightPlayer"), "pkPlayers").at(0).at("isInProtect"),
        1);
    // Attempts are left, so the refusal comes from the protection the lost piece brought.
    EXPECT_EQ(TestClient::errorCode(attack(me, other.id)), "3052");
    // The piece left the defender and waits in the winner's mailbox as a PK mail; both
    // records name it.
    EXPECT_TRUE(TestClient::change(ts.enterGame(other.game, "玩家乙"), "wearEquip").empty());
    const json mails = TestClient::change(me.game->call("openMail"), "mailList");
    ASSERT_EQ(mails.size(), 1u) << mails;
    EXPECT_EQ(mails.at(0).at("mailType"), 5);
    EXPECT_EQ(mails.at(0).at("sendName"), "玩家乙");
    EXPECT_EQ(mails.at(0).at("equip").at("serverId"), 901);
    // Kinds 6 and 2 take the place of 5 and 1 when a win takes a piece, and equipId then names it.
    EXPECT_EQ(records(me).at(0).at("pkType"), 6);
    EXPECT_EQ(records(me).at(0).at("equipId"), 1);
    EXPECT_EQ(records(other).at(0).at("pkType"), 2);
    EXPECT_EQ(records(other).at(0).at("equipId"), 1);
    // Taken at once, the piece is the winner's.
    const auto taken = me.game->call("getMail", {{"mailId", mails.at(0).at("mailId")}});
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    // Protection began with the fight, so 3600 more seconds after the replay take the clock past
    // its end.
    ts.advance(3600);
    EXPECT_EQ(TestClient::errorCode(attack(me, other.id)), "");
}

// Calls the draw directly. With rates of 0 and 10000 the outcome is fixed either way, so the seed
// does not matter.
TEST(PKSpoils, TheDrawTakesAnUnlockedWornPieceByTheRateOfTheName) {
    mserver::PKRules rules;
    rules.dropRate = 0;
    rules.redDropRate = 10000;
    const json worn = {{"wearEquip", json::array({{{"serverId", 1}, {"locked", 1}},
                                                  {{"serverId", 2}, {"locked", 0}}})}};
    mserver::FightRandom random(7);
    // A kill value of 499 is one short of the default redName of 500, so the rate of 0 applies. At
    // 500 the name is already red and the draw is certain.
    EXPECT_FALSE(mserver::PKFeature::drawSpoils(rules, 5, 6, {{"kill", 499}}, worn, random));
    auto spoils = mserver::PKFeature::drawSpoils(rules, 5, 6, {{"kill", 500}}, worn, random);
    ASSERT_TRUE(spoils);
    EXPECT_EQ(spoils->winnerId, 5);
    EXPECT_EQ(spoils->loserId, 6);
    // Piece 1 is locked, which leaves piece 2 as the only one to take.
    EXPECT_EQ(spoils->piece.at("serverId"), 2);
    const json locked = {{"wearEquip", json::array({{{"serverId", 1}, {"locked", 1}}})}};
    // Even a certain draw yields nothing when every worn piece is locked.
    EXPECT_FALSE(mserver::PKFeature::drawSpoils(rules, 5, 6, {{"kill", 900}}, locked, random));
}

}  // namespace
