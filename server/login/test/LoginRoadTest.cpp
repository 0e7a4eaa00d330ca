// The road from a new account to a role in the game, over real loopback connections.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// The tests call this on a connection that has already entered. Job and sex travel as text: "02"
// and "F" come back as occupation 2 and sex 1.
json createRole(TestClient& game, const std::string& name, const std::string& job = "01",
                const std::string& sex = "M") {
    return game.call("setCharactor", {{"name", name}, {"job", job}, {"sex", sex}});
}

}  // namespace

// Each step feeds the next: the account allows the login, the login's answer allows the entry, and
// the entry allows the role to be created.
TEST(LoginRoad, RegisterLoginEnterCreateAndEnterAgain) {
    TestService ts;
    TestClient login(ts.service().loginPort());

    auto registered =
        login.call("registerAccount", {{"username", "hero"}, {"password", "secret1"}});
    EXPECT_EQ(TestClient::eventNames(registered), Events{"Register_Success"});
    // Registering does not log the player in: no user id or ticket comes back, so a login has to
    // follow.
    EXPECT_TRUE(registered.at("changes").empty());

    auto loggedIn = login.call("login", {{"username", "hero"}, {"password", "secret1"}});
    // The extra parentheses keep the macro from splitting the list at its comma; lists with one
    // name do without.
    EXPECT_EQ(TestClient::eventNames(loggedIn), (Events{"Account_Success", "Area_Success"}));
    auto userId = TestClient::change(loggedIn, "userId");
    // Asserted, not just expected, because the conversion on the next line would throw on anything
    // but a number.
    ASSERT_TRUE(userId.is_number_integer());
    EXPECT_GT(userId.get<int>(), 0);
    auto servers = TestClient::change(loggedIn, "serverList");
    // Stops the test here if the list is short, as the lines below index both entries.
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].at("serverId"), 1);
    EXPECT_EQ(servers[1].at("serverId"), 2);
    EXPECT_EQ(servers[0].at("status"), 1);
    EXPECT_EQ(servers[1].at("status"), 0);
    EXPECT_FALSE(servers[0].at("name").get<std::string>().empty());
    // The address has to carry the port the game server really listens on, since a client knows it
    // from this list alone.
    EXPECT_EQ(servers[0].at("addr"), "127.0.0.1:" + std::to_string(ts.gamePort()));

    // The client switches to the game server named in the list.
    TestClient game(ts.gamePort());
    // The arguments are built from the whole login answer, because the entry needs its ticket as
    // well as the user id. A user without a role is told to create one.
    auto entered = game.call("enter", TestClient::enterArgs(loggedIn));
    EXPECT_EQ(TestClient::eventNames(entered), Events{"Create_Role"});

    auto random = game.call("getRandName");
    EXPECT_EQ(TestClient::eventNames(random), Events{"Get_Rand_Name"});
    std::string randName = TestClient::change(random, "randName");
    EXPECT_GE(randName.size(), 6u);  // a surname and at least one more character, 3 bytes each

    // Using the suggested name also shows that a name the server offers passes its own rules for
    // creation.
    auto created = createRole(game, randName, "02", "F");
    // The whole answer is printed on failure, so that an error code in it can be seen.
    ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"}) << created.dump();
    auto role = TestClient::change(created, "role");
    EXPECT_EQ(role.at("name"), randName);
    EXPECT_EQ(role.at("occupation"), 2);
    EXPECT_EQ(role.at("sex"), 1);
    // An exact comparison works because the service runs on the test's time, not on the wall
    // clock.
    EXPECT_EQ(TestClient::change(created, "serverOpenTime"), TestService::kNow);

    // A new login and connection that enters again finds the same role.
    auto again = login.call("login", {{"username", "hero"}, {"password", "secret1"}});
    // The first game client is still in scope, so the user comes back without the test having
    // closed the old connection.
    TestClient game2(ts.gamePort());
    auto reentered = game2.call("enter", TestClient::enterArgs(again));
    EXPECT_EQ(TestClient::eventNames(reentered), Events{"Start_Main"});
    // Compares the whole record, so a single field changed between creation and the next entry
    // fails the test.
    EXPECT_EQ(TestClient::change(reentered, "role"), role);

    // The other server knows no role of this user.
    auto third = login.call("login", {{"username", "hero"}, {"password", "secret1"}});
    // Uses a login of its own, since a ticket admits one entry. The 2 names the second server,
    // which must match the port at index 1.
    TestClient second(ts.service().gamePorts()[1]);
    EXPECT_EQ(TestClient::eventNames(second.call("enter", TestClient::enterArgs(third, 2))),
              Events{"Create_Role"});
}

TEST(LoginRoad, EnterLoadsEveryStorePartInOrder) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    // Enters with a user who has no role yet, so the answer to the creation is the one that
    // carries the full load.
    ts.enterGame(game, "loader");
    auto created = createRole(*game, "装载者");
    std::vector<std::string> kinds;
    for (const auto& change : created.at("changes")) kinds.push_back(change.at("kind"));
    // Comparing the complete list catches a part that is missing, added or out of order; a change
    // to what the server sends on entry has to be made here too.
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "serverTime", "serverOpenTime", "role", "equipBag", "wearEquip", "tools",
                         "soulBag", "wearSoul", "settingSkills", "lastLoginMapId", "colorSettings",
                         "vipBought", "orderList", "tripod", "activityTimes"}));
    EXPECT_EQ(TestClient::change(created, "serverTime"), TestService::kNow);
    EXPECT_EQ(TestClient::change(created, "lastLoginMapId"), 0);
    // A role just created already has all four entries.
    EXPECT_EQ(TestClient::change(created, "settingSkills").size(), 4u);
}

TEST(LoginRoad, FirstRoleRecordIsComplete) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "complete");
    // The job and sex differ from the helper's defaults only in the job, "03".
    auto role = TestClient::change(createRole(*game, "全满", "03", "M"), "role");

    // The numeric fields a new role must carry. A field added to the record is not checked until
    // its name is added here.
    for (const char* key : {"roleId",
                            "level",
                            "exp",
                            "exp_max",
                            "power",
                            "occupation",
                            "sex",
                            "vip",
                            "vipExp",
                            "gold",
                            "gem",
                            "hp",
                            "mp",
                            "pAttack_min",
                            "pAttack_max",
                            "mAttack_min",
                            "mAttack_max",
                            "tAttack_min",
                            "tAttack_max",
                            "pDefence_min",
                            "pDefence_max",
                            "mDefence_min",
                            "mDefence_max",
                            "tDefence_min",
                            "tDefence_max",
                            "luck",
                            "accuracy",
                            "dodge",
                            "honor",
                            "kill",
                            "crit",
                            "critDam",
                            "vertigo",
                            "manaprevent",
                            "reincarnate",
                            "drainlife",
                            "chargeDouble",
                            "chargeFirst",
                            "bossChallengeNum",
                            "bossId",
                            "quickBattleBuy",
                            "challengeNumber",
                            "challengeBuy",
                            "arenaRanking",
                            "pkNumber",
                            "newLuck",
                            "newAchieve",
                            "newActivity",
                            "newMail",
                            "packageCapacity",
                            "soulCapacity",
                            "totalCharge",
                            "totalCost"}) {
        // Asserted because at() throws on a missing key, which would end the test without naming
        // the key.
        ASSERT_TRUE(role.contains(key)) << key;
        // Refuses numbers sent as text or with a fraction.
        EXPECT_TRUE(role.at(key).is_number_integer()) << key;
        // Read as 64 bits, so that a value beyond the 32-bit range is seen as too large and not
        // cut down to one that passes.
        EXPECT_GE(role.at(key).get<int64_t>(), 0) << key;
        EXPECT_LE(role.at(key).get<int64_t>(), INT32_MAX) << key;
    }
    // Fixed starting values are compared exactly; those below that need only be usable are checked
    // as positive, so tuning them does not break the test.
    EXPECT_EQ(role.at("level"), 1);
    EXPECT_EQ(role.at("exp"), 0);
    EXPECT_GT(role.at("exp_max").get<int>(), 0);
    EXPECT_GT(role.at("hp").get<int>(), 0);
    EXPECT_GT(role.at("power").get<int>(), 0);
    EXPECT_EQ(role.at("vip"), 0);
    EXPECT_EQ(role.at("bossId"), 1);
    EXPECT_GT(role.at("bossChallengeNum").get<int>(), 0);
    EXPECT_GT(role.at("quickBattleBuy").get<int>(), 0);
    EXPECT_GT(role.at("challengeNumber").get<int>(), 0);
    // Below the ten gladiators that hold the top of a new server's ladder.
    EXPECT_EQ(role.at("arenaRanking"), 11);
    EXPECT_GT(role.at("packageCapacity").get<int>(), 0);
    EXPECT_GT(role.at("soulCapacity").get<int>(), 0);
    // The values under extend are text even when they hold numbers, unlike the fields checked
    // above, so the time is converted before comparing.
    EXPECT_EQ(role.at("extend").at("online_gift"), "0");
    EXPECT_EQ(role.at("extend").at("online_gift_time"), std::to_string(TestService::kNow));
}

TEST(LoginRoad, StateSurvivesARestart) {
    TestService ts;
    // Declared outside the block so that it outlives the first client and can be compared after
    // the restart.
    int64_t roleId = 0;
    {
        // The block ends the client's life before the service restarts, so no old connection is
        // left over.
        std::unique_ptr<TestClient> game;
        ts.enterGame(game, "keeper");
        roleId = TestClient::change(createRole(*game, "长存"), "role").at("roleId");
    }
    ts.restart();
    std::unique_ptr<TestClient> game;
    // The same helper serves an account that already exists; here its answer is kept, because it
    // must hold the role.
    auto entered = ts.enterGame(game, "keeper");
    // Start_Main in place of Create_Role shows that the role was found again in storage.
    EXPECT_EQ(TestClient::eventNames(entered), Events{"Start_Main"});
    auto role = TestClient::change(entered, "role");
    EXPECT_EQ(role.at("roleId"), roleId);
    EXPECT_EQ(role.at("name"), "长存");
    // The name stays taken after the restart.
    std::unique_ptr<TestClient> other;
    // A second user is needed: only then is the refusal about the name and not about a role the
    // user already has.
    ts.enterGame(other, "another");
    EXPECT_EQ(TestClient::errorCode(createRole(*other, "长存")), "3024");
}

// Guards the pairing of hold and release around the hashing: if one login left the connection
// held, the next would get no answer.
TEST(LoginRoad, RepeatedLoginsOnOneConnectionAreAnswered) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    auto first = ts.loginAs(login, "again");
    for (int i = 0; i < 3; ++i) {
        auto next = login.call("login", {{"username", "again"}, {"password", "secret1"}});
        EXPECT_EQ(TestClient::eventNames(next), (Events{"Account_Success", "Area_Success"}));
        // The id must stay the same while each login hands out a new ticket.
        EXPECT_EQ(TestClient::change(next, "userId"), TestClient::change(first, "userId"));
    }
}

TEST(LoginRoad, LoginRefusals) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    // Gives the cases a real account, so that "secret2" gets as far as the password check and
    // fails there.
    login.call("registerAccount", {{"username", "owner"}, {"password", "secret1"}});
    // The error comes first because refuse sets the code before it adds the events.
    const Events failed = {"Error_Info", "Account_Failed", "Login_Failed"};
    // The cases follow the order of the handler's checks from the end: "nobody" is not found,
    // "secret2" does not match, "own" has 3 bytes, "short" has 5, and the last two lack a name or
    // password in text form. Only the first two count as failed tries, too few to start a wait
    // that would change the later codes.
    struct Case {
        json args;
        const char* code;
    } cases[] = {
        {{{"username", "nobody"}, {"password", "secret1"}}, "12003"},
        {{{"username", "owner"}, {"password", "secret2"}}, "12004"},
        {{{"username", "own"}, {"password", "secret1"}}, "12000"},
        {{{"username", "owner"}, {"password", "short"}}, "12001"},
        {{{"username", "owner"}}, "12005"},
        {{{"username", 1234}, {"password", "secret1"}}, "12005"},
    };
    // All cases share one connection, so this also shows that a refusal leaves it usable.
    for (const auto& c : cases) {
        auto answer = login.call("login", c.args);
        EXPECT_EQ(TestClient::eventNames(answer), failed) << c.args.dump();
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.args.dump();
        // A refused login must not give away a user id, ticket or server list.
        EXPECT_TRUE(answer.at("changes").empty());
    }
}

TEST(LoginRoad, RegistrationRulesCountBytes) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    // The rows run in order on one service: "abcd" is accepted in the first, which is why the
    // later row with another password finds it taken. Two Chinese characters pass only because
    // bytes are counted; as characters they would fall short of four.
    struct Case {
        std::string name;
        std::string password;
        const char* code;  // "" = accepted
    } cases[] = {
        {"abcd", "123456", ""},         // exactly 4 and 6 bytes
        {"abc", "123456", "12000"},     // 3 bytes
        {"abce", "12345", "12001"},     // 5 bytes
        {"玩家", "123456", ""},         // two Chinese characters are 6 bytes
        {"a\"bcd", "123456", "12000"},  // quotes are refused, as the client refuses them
        {"ab'cd", "123456", "12000"},
        {"abcd", "654321", "12002"},  // taken
        {std::string(33, 'x'), "123456", "12000"},
    };
    for (const auto& c : cases) {
        auto answer =
            login.call("registerAccount", {{"username", c.name}, {"password", c.password}});
        // An empty code marks a row that must be accepted, so its first character is the
        // terminator.
        if (*c.code == '\0') {
            EXPECT_EQ(TestClient::eventNames(answer), Events{"Register_Success"}) << c.name;
        } else {
            EXPECT_EQ(TestClient::eventNames(answer), (Events{"Error_Info", "Register_Failed"}))
                << c.name;
            EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.name;
        }
    }
}

// Follows the two steps of a channel login: the first answer holds only a sid, and the second
// turns it into a user.
TEST(LoginRoad, ChannelLoginResolvesASessionToOneUser) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    auto first = login.call("sdkLogin", {{"channel", 3}, {"account", "uc-player-7"}});
    std::string sid = TestClient::change(first, "sid");
    EXPECT_GE(sid.size(), 2u);
    // Here the connection is logged in; the events differ from those of an account login, though
    // both answers carry the same changes.
    auto resolved = login.call("getUserId", {{"sid", sid}});
    EXPECT_EQ(TestClient::eventNames(resolved), (Events{"Area_Success", "Show_Enter_Panel"}));
    auto userId = TestClient::change(resolved, "userId");
    // Asserted first, since the comparisons below would prove nothing if both ids were missing.
    ASSERT_TRUE(userId.is_number_integer());

    // The next login of the same channel account gets a new session and the same user.
    auto second = login.call("sdkLogin", {{"channel", 3}, {"account", "uc-player-7"}});
    std::string sid2 = TestClient::change(second, "sid");
    // The sid is drawn at random for every login and not derived from the account.
    EXPECT_NE(sid2, sid);
    EXPECT_EQ(TestClient::change(login.call("getUserId", {{"sid", sid2}}), "userId"), userId);
    // Another channel with the same account name is another user.
    auto other = login.call("sdkLogin", {{"channel", 4}, {"account", "uc-player-7"}});
    auto otherUser = TestClient::change(
        login.call("getUserId", {{"sid", TestClient::change(other, "sid")}}), "userId");
    // Users are keyed by channel and account together, so equal names on channels 3 and 4 must not
    // share progress.
    EXPECT_NE(otherUser, userId);

    // A sid that was never issued gets the same code as a refused sdkLogin.
    auto unknown = login.call("getUserId", {{"sid", "not-a-session"}});
    EXPECT_EQ(TestClient::eventNames(unknown), (Events{"Error_Info", "Login_Failed"}));
    EXPECT_EQ(TestClient::errorCode(unknown), "11001");
    // Channels 0 and 8 log in with accounts of the game's own.
    EXPECT_EQ(TestClient::errorCode(login.call("sdkLogin", {{"channel", 0}, {"account", "x"}})),
              "11001");

    // A channel login hands out its ticket like an account login.
    auto ticketed = login.call("getUserId", {{"sid", sid2}});
    // The sid was resolved once before; the session stays after use, and each resolve hands out a
    // new ticket for an entry like this one.
    TestClient game(ts.gamePort());
    EXPECT_EQ(TestClient::eventNames(game.call("enter", TestClient::enterArgs(ticketed))),
              Events{"Create_Role"});
}
