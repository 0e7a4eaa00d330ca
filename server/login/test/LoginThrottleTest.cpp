// Wrong passwords cost the one who types them: past a few, tries of that account or from
// that address are refused at once, without hashing, until a wait that doubles has passed.
#include <gtest/gtest.h>

#include "server/login/LoginThrottle.h"
#include "server/test/support/TestService.h"

using nlohmann::json;

namespace {

json tryLogin(TestClient& client, const std::string& name, const std::string& password) {
    return client.call("login", {{"username", name}, {"password", password}});
}

}  // namespace

TEST(LoginThrottle, WaitsDoubleAfterTheFreeFailures) {
    mserver::LoginThrottle throttle({2, 1, 8}, {100, 1, 8});
    const std::string from = "10.0.0.1";
    throttle.failed(7, from, 100);
    EXPECT_EQ(throttle.wait(7, from, 100), 0);
    std::vector<int64_t> waits;
    for (int i = 0; i < 6; ++i) {
        throttle.failed(7, from, 100);
        waits.push_back(throttle.wait(7, from, 100));
    }
    EXPECT_EQ(waits, (std::vector<int64_t>{1, 2, 4, 8, 8, 8}));
    EXPECT_EQ(throttle.wait(8, from, 100), 0);  // another account from the same address
    EXPECT_EQ(throttle.wait(7, from, 108), 0);
    throttle.succeeded(7);
    throttle.failed(7, from, 200);
    EXPECT_EQ(throttle.wait(7, from, 200), 0);
}

TEST(LoginThrottle, GuessingAPasswordCostsTheGuesserNotThePlayers) {
    TestService ts;
    const uint16_t port = ts.service().loginPort();
    TestClient owner(port);
    ts.loginAs(owner, "target");
    TestClient bystander(port);
    ts.loginAs(bystander, "bystander");

    TestClient guesser(port, "127.0.0.2");
    int hashed = 0, refused = 0;
    for (int i = 0; i < 60; ++i) {
        auto code = TestClient::errorCode(tryLogin(guesser, "target", "guess" + std::to_string(i)));
        if (code == "12004") ++hashed;
        if (code == "3067") ++refused;
    }
    EXPECT_EQ(hashed, mserver::LoginThrottle::kAccount.freeFailures);
    EXPECT_EQ(refused, 60 - hashed);
    auto refusal = tryLogin(guesser, "target", "secret1");
    EXPECT_EQ(TestClient::eventNames(refusal),
              (std::vector<std::string>{"Error_Info", "Account_Failed", "Login_Failed"}));

    // Other players log in at once; the owner of the guessed account waits out the back-off.
    EXPECT_TRUE(
        TestClient::change(tryLogin(bystander, "bystander", "secret1"), "ticket").is_string());
    EXPECT_EQ(TestClient::errorCode(tryLogin(owner, "target", "secret1")), "3067");
    ts.advance(mserver::LoginThrottle::kAccount.longestWait);
    EXPECT_TRUE(TestClient::change(tryLogin(owner, "target", "secret1"), "ticket").is_string());
}

TEST(LoginThrottle, OneAddressTryingManyAccountsIsHeldBack) {
    TestService ts;
    TestClient setup(ts.service().loginPort());
    for (int i = 0; i < 30; ++i) {
        setup.call("registerAccount",
                   {{"username", "user" + std::to_string(i)}, {"password", "secret1"}});
    }
    TestClient sweeper(ts.service().loginPort(), "127.0.0.3");
    int hashed = 0;
    for (int i = 0; i < 30; ++i) {
        auto code = TestClient::errorCode(tryLogin(sweeper, "user" + std::to_string(i), "wrong1"));
        if (code == "12004") ++hashed;
    }
    EXPECT_EQ(hashed, mserver::LoginThrottle::kAddress.freeFailures);
    // Unknown names count as failures too, and are refused the same way meanwhile.
    EXPECT_EQ(TestClient::errorCode(tryLogin(sweeper, "nobody", "wrong1")), "3067");
    // A player elsewhere logs in to one of those accounts at once.
    TestClient player(ts.service().loginPort(), "127.0.0.4");
    EXPECT_TRUE(TestClient::change(tryLogin(player, "user0", "secret1"), "ticket").is_string());
}
