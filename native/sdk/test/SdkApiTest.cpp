/*
 * Drives SdkApi's login and exit against a FakeServer. The channel comes from the settings, the
 * server answers by request name, and app.step() lets a waiting answer reach the store. The tests
 * then look at the requests sent, the store's fields and the recorded events.
 */
#include "engine/core/UserDefault.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class SdkApiTest : public NativeTest {
protected:
    // An empty name leaves "sdk_name" as it is, so getSdkName falls back to its default when
    // nothing was stored.
    void useChannel(int channel, const std::string& name = "") {
        engine::UserDefault::getInstance()->setIntegerForKey("sdk_channel", channel);
        if (!name.empty()) engine::UserDefault::getInstance()->setStringForKey("sdk_name", name);
        server.install();
        TranscodingSend::getInstance()->connectServer("login.test:9000");
    }
    FakeServer server;
};

TEST_F(SdkApiTest, DesktopDefaultsToTheOwnAccountChannelNamedTest) {
    auto* sdk = SdkApi::getInstance();
    EXPECT_EQ(sdk->getChannel(), 0);
    EXPECT_EQ(store()->getSdk(), 0);
    EXPECT_EQ(sdk->getSdkName(), "Test");
    EXPECT_FALSE(sdk->isTencentSdk());
    EXPECT_TRUE(sdk->hasOwnAccounts());

    useChannel(8);
    sdk->loginSdk();
    // Channel 8 has its own accounts, so loginSdk returns before it sends anything.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(store()->getSdk(), 8);
}

TEST_F(SdkApiTest, ChannelLoginExchangesItsSessionForAUserId) {
    useChannel(5, "TC");
    record({"Area_Success", "Show_Enter_Panel"});
    store()->setTencentLoginPlatform(2);
    server.answer("sdkLogin", FS::answerOf({FS::change("sid", "s-123")}, {}));
    // Only the session id from the "sdkLogin" answer earns a user id, so reaching 77 proves that
    // the id was passed on.
    server.onRequest("getUserId", [](const FakeServer::Request& r) -> std::optional<Json> {
        if (r.args.value("sid", "") != "s-123")
            return FS::answerOf({}, {FS::event("Error_Info", "11001")});
        return FS::answerOf(
            {FS::change("userId", 77), FS::change("serverList", Json::array({{{"serverId", 1}}}))},
            {FS::event("Area_Success"), FS::event("Show_Enter_Panel")});
    });
    auto* sdk = SdkApi::getInstance();
    EXPECT_TRUE(sdk->isTencentSdk());
    sdk->loginSdk();

    const auto* login = server.lastRequest("sdkLogin");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->args["channel"], 5);
    EXPECT_EQ(login->args["platform"], 2);
    std::string account = login->args["account"];
    EXPECT_FALSE(account.empty());

    // The first step delivers the session id, which makes the store's side send "getUserId"; the
    // second step delivers the user id and the events.
    app.step();
    EXPECT_EQ(store()->getSid(), "s-123");
    app.step();
    EXPECT_EQ(store()->getUserId(), 77);
    EXPECT_EQ(seen, (std::vector<std::string>{"Area_Success", "Show_Enter_Panel"}));

    // The next login uses the same device account, and a session that arrives unasked is
    // not exchanged again.
    sdk->loginSdk();
    EXPECT_EQ(server.lastRequest("sdkLogin")->args["account"], account);
    // Logging out before the step clears the pending mark, so the second session id is dropped and
    // the count stays at the one exchange of the first login.
    sdk->logoutSdk();
    app.step();
    EXPECT_EQ(server.requestsOf("getUserId").size(), 1u);
}

TEST_F(SdkApiTest, ExitEndsTheClientWithSettingsFlushed) {
    engine::UserDefault::getInstance()->setStringForKey("lastServer", "3");
    SdkApi::getInstance()->exitSdk();
    EXPECT_TRUE(app.director()->isEnded());
    // Dropping the settings object makes the next read come from what was saved, not from memory.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("lastServer"), "3");
}

class SdkApiExitTest : public SdkApiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SdkApiExitTest, TheDesktopAsksBeforeItEndsAndAPhoneEndsItsOwnWay) {
    const std::string platform = GetParam();
    engine::UserDefault::getInstance()->setStringForKey("device_platform", platform);
    std::function<void()> quit;
    SdkApi::getInstance()->setExitConfirm([&](std::function<void()> q) { quit = std::move(q); });
    SdkApi::getInstance()->exitSdk();
    const bool desktop = platform.empty();
    EXPECT_EQ(app.director()->isEnded(), !desktop);
    // The function is handed over on the desktop alone; on a phone exitSdk quits without asking.
    ASSERT_EQ(static_cast<bool>(quit), desktop);
    if (quit) quit();
    EXPECT_TRUE(app.director()->isEnded());
}

INSTANTIATE_TEST_SUITE_P(Platforms, SdkApiExitTest, ::testing::Values("", "ios", "android"),
                         [](const auto& info) {
                             // GoogleTest needs a name that is not empty, so an empty parameter
                             // gets one of its own.
                             return *info.param ? std::string(info.param) : std::string("desktop");
                         });

}  // namespace
}  // namespace mora::test
