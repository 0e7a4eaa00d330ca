// A second login of an account that is playing sends the first connection away.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using namespace std::chrono_literals;
using Events = std::vector<std::string>;
using nlohmann::json;

TEST(Session, SecondLoginElsewhereSendsThePlayerAway) {
    TestService ts;
    std::unique_ptr<TestClient> playing;
    ts.enterGame(playing, "twice");
    ASSERT_EQ(TestClient::eventNames(
                  playing->call("setCharactor", {{"name", "双开"}, {"job", "01"}, {"sex", "M"}})),
              Events{"Start_Main"});

    // A bystander stays in the game throughout.
    std::unique_ptr<TestClient> bystander;
    ts.enterGame(bystander, "bystander");

    TestClient elsewhere(ts.service().loginPort());
    auto login = ts.loginAs(elsewhere, "twice");
    ASSERT_EQ(TestClient::eventNames(login), (Events{"Account_Success", "Area_Success"}));

    auto push = playing->takePush(5s);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->at("seq"), 0);
    EXPECT_EQ(TestClient::eventNames(*push), Events{"Check_Login_Again"});
    EXPECT_TRUE(playing->closedByPeer(5s));

    // The new login enters and finds the role; the bystander heard nothing.
    TestClient game(ts.gamePort());
    auto entered = game.call("enter", TestClient::enterArgs(login));
    EXPECT_EQ(TestClient::eventNames(entered), Events{"Start_Main"});
    EXPECT_FALSE(bystander->takePush(100ms));
    EXPECT_EQ(TestClient::eventNames(bystander->call("getRandName")), Events{"Get_Rand_Name"});
}

TEST(Session, LoginWhileStillOnTheLoginServerSendsNobodyAway) {
    TestService ts;
    TestClient first(ts.service().loginPort());
    ts.loginAs(first, "early");
    TestClient second(ts.service().loginPort());
    ts.loginAs(second, "early");
    EXPECT_FALSE(first.takePush(200ms));
    EXPECT_EQ(TestClient::eventNames(
                  first.call("login", {{"username", "early"}, {"password", "secret1"}})),
              (Events{"Account_Success", "Area_Success"}));
}

TEST(Session, EnteringFromASecondConnectionReplacesTheFirst) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    auto first = ts.loginAs(login, "swapper");
    TestClient a(ts.gamePort());
    ASSERT_EQ(TestClient::eventNames(a.call("enter", TestClient::enterArgs(first))),
              Events{"Create_Role"});
    auto second = login.call("login", {{"username", "swapper"}, {"password", "secret1"}});
    TestClient b(ts.gamePort());
    ASSERT_EQ(TestClient::eventNames(b.call("enter", TestClient::enterArgs(second))),
              Events{"Create_Role"});
    auto push = a.takePush(5s);
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::eventNames(*push), Events{"Check_Login_Again"});
    EXPECT_TRUE(a.closedByPeer(5s));
    EXPECT_EQ(TestClient::eventNames(b.call("getRandName")), Events{"Get_Rand_Name"});
}

TEST(Session, OnlyALiveTicketOfTheUserEntersAndOnlyOnce) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    auto victim = ts.loginAs(login, "victim");
    auto other = ts.loginAs(login, "intruder");
    const json victimId = TestClient::change(victim, "userId");
    const std::string ticket = TestClient::change(victim, "ticket");
    EXPECT_GE(ticket.size(), 32u);  // 128 bits, in hex
    EXPECT_NE(ticket, TestClient::change(other, "ticket").get<std::string>());

    TestClient playing(ts.gamePort());
    EXPECT_EQ(TestClient::eventNames(playing.call("enter", TestClient::enterArgs(victim))),
              Events{"Create_Role"});

    // Without a ticket, with another user's, with a made-up one or with the one just spent:
    // log in again, and the player stays where it is.
    json foreign = TestClient::enterArgs(other);
    foreign["userId"] = victimId;
    json guessed = TestClient::enterArgs(victim);
    guessed["ticket"] = std::string(ticket.size(), '0');
    json notText = TestClient::enterArgs(victim);
    notText["ticket"] = 12345;
    for (const json& args : {json{{"serverId", 1}, {"userId", victimId}}, foreign, guessed, notText,
                             TestClient::enterArgs(victim)}) {
        TestClient game(ts.gamePort());
        auto answer = game.call("enter", args);
        EXPECT_EQ(TestClient::errorCode(answer), "3066") << args;
        EXPECT_TRUE(answer.at("changes").empty()) << args;
        // Nothing of the game opens to a refused connection.
        EXPECT_EQ(TestClient::errorCode(game.call("getRandName")), "3026") << args;
    }
    EXPECT_FALSE(playing.takePush(100ms));
    EXPECT_EQ(TestClient::eventNames(playing.call("getRandName")), Events{"Get_Rand_Name"});
    // The connection that entered may enter again (a second tap): it proved the user already.
    EXPECT_EQ(TestClient::eventNames(playing.call("enter", TestClient::enterArgs(victim))),
              Events{"Create_Role"});
}

TEST(Session, TicketsExpireUnused) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    auto stale = ts.loginAs(login, "sleeper");
    ts.advance(301);
    TestClient game(ts.gamePort());
    EXPECT_EQ(TestClient::errorCode(game.call("enter", TestClient::enterArgs(stale))), "3066");
    // A fresh login's ticket works, and the last few of one account stay good together.
    auto fresh = login.call("login", {{"username", "sleeper"}, {"password", "secret1"}});
    auto fresher = login.call("login", {{"username", "sleeper"}, {"password", "secret1"}});
    EXPECT_EQ(TestClient::eventNames(game.call("enter", TestClient::enterArgs(fresh))),
              Events{"Create_Role"});
    TestClient game2(ts.gamePort());
    EXPECT_EQ(TestClient::eventNames(game2.call("enter", TestClient::enterArgs(fresher))),
              Events{"Create_Role"});
}
