// A second login of an account that is playing sends the first connection away.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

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
    auto entered =
        game.call("enter", {{"serverId", 1}, {"userId", TestClient::change(login, "userId")}});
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
    auto userId = TestClient::change(ts.loginAs(login, "swapper"), "userId");
    TestClient a(ts.gamePort());
    ASSERT_EQ(TestClient::eventNames(a.call("enter", {{"serverId", 1}, {"userId", userId}})),
              Events{"Create_Role"});
    TestClient b(ts.gamePort());
    ASSERT_EQ(TestClient::eventNames(b.call("enter", {{"serverId", 1}, {"userId", userId}})),
              Events{"Create_Role"});
    auto push = a.takePush(5s);
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::eventNames(*push), Events{"Check_Login_Again"});
    EXPECT_TRUE(a.closedByPeer(5s));
    EXPECT_EQ(TestClient::eventNames(b.call("getRandName")), Events{"Get_Rand_Name"});
}
