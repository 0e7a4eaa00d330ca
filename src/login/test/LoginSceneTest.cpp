/*
 * Drives the login scene from the address lookup to the scene that replaces it, against a lookup
 * and a game server whose answers the tests script. One plain test judges lookup replies on their
 * own; the fixture tests start the scene, in most cases wait until it holds a login-server
 * address, then push answers or events and compare requests, toasts, widgets and saved settings.
 * Channel, platform, saved account and lookup script steer the start, so a test sets them before
 * the scene runs. Timer behaviour is checked by advancing the app in seconds around a period of
 * 60.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/LogoutSequence.h"
#include "src/create/CreateScene.h"
#include "src/loading/LoadingScene.h"
#include "src/login/AccountLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/LoginTestFixture.h"

namespace login_test {
namespace {

using engine::HttpError;
using engine::HttpResult;
using mora::LoginScene;

// Expected whole, both when the lookup gives up and when the player presses login without a
// connection.
constexpr const char* kLinkDown = "与服务器的连接已断开，请检查网络";

// The error kind keeps its default here, so such a result is judged by status and body alone.
HttpResult reply(long status, std::string body) {
    HttpResult r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// A loopback port that nothing listens on.
int closedPort() {
    // The socket is bound but never put into listening state, so a connection to its port finds
    // nobody to accept it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Reading the address back is the way to learn which port was picked, and it has to happen
    // before the descriptor is closed.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and must be turned round before it is used as a
    // plain number.
    return ntohs(addr.sin_port);
}

// Accepted are 2xx replies, 204 included, whose trimmed body is exactly one host:port with a port
// from 1 to 65535. So 65535 passes and 65536 does not, and "+910" fails because a sign is no
// digit. Trimming works at the ends only: a CRLF between two addresses refuses the whole body.
TEST(LoginLookupAnswer, TrimsTheBodyAndTakesOnlyHostAndPortFromASuccess) {
    struct Case {
        HttpResult result;
        std::optional<std::string> address;
    };
    // Here the failure lies in the error kind, with no HTTP status set, which is a different path
    // from a 404 or a 500.
    HttpResult refused;
    refused.kind = HttpError::Connect;
    refused.error = "connection refused";
    const std::vector<Case> cases = {
        {reply(200, "127.0.0.1:9100\r\n"), "127.0.0.1:9100"},
        {reply(200, "  login.example:9100 \n"), "login.example:9100"},
        {reply(200, "[::1]:9100"), "[::1]:9100"},
        {reply(204, "a:1"), "a:1"},
        {reply(200, "host:65535"), "host:65535"},
        {reply(404, "127.0.0.1:9100"), std::nullopt},
        {reply(500, ""), std::nullopt},
        {reply(200, ""), std::nullopt},
        {reply(200, " \r\n"), std::nullopt},
        {reply(200, "127.0.0.1"), std::nullopt},
        {reply(200, ":9100"), std::nullopt},
        {reply(200, "127.0.0.1:0"), std::nullopt},
        {reply(200, "127.0.0.1:65536"), std::nullopt},
        {reply(200, "127.0.0.1:9100x"), std::nullopt},
        {reply(200, "127.0.0.1:+910"), std::nullopt},
        {reply(200, "a b:9100"), std::nullopt},
        {reply(200, "127.0.0.1:9100\r\n127.0.0.1:9101"), std::nullopt},
        {reply(200, "<html><body>login:9100</body></html>"), std::nullopt},
        {refused, std::nullopt},
    };
    // Status and body are printed with a failure because the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(LoginScene::lookupAnswer(c.result), c.address)
            << c.result.status << " '" << c.result.body << "'";
}

// No script is set, so this runs on the fixture's own lookup answer. The stored address equals the
// bare constant, which shows that the line end is gone before the address is used to connect.
TEST_F(LoginFixture, ALookupBodyEndingInCrlfNamesTheLoginServer) {
    LoginScene* login = startUntilAddress();
    EXPECT_EQ(login->getSocketTcp(), kLoginAddress);
    EXPECT_EQ(lookup.hits(), 1);
    EXPECT_EQ(server.openedAddresses(), std::vector<std::string>{kLoginAddress});
    // The listener exists once the address is known; the test with four lookup answers finds none
    // while it is missing.
    EXPECT_EQ(listenerCount("Area_Success"), 1u);
}

TEST_F(LoginFixture, A404PageAndGarbageCountAsEmptyAndAreAskedAgainAtOnce) {
    // The 404 carries a well-formed address on purpose, so its status alone can be what refuses
    // it.
    lookup.script({{404, "127.0.0.1:9100"},
                   {200, "<html><body>It works!</body></html>"},
                   {200, std::string(kLoginAddress) + "\r\n"}});
    LoginScene* login = startUntilAddress();
    EXPECT_EQ(login->getSocketTcp(), kLoginAddress);
    EXPECT_EQ(lookup.hits(), 3);
    // The counter includes the try that succeeded: two refused answers and one good one make 3.
    EXPECT_EQ(login->getUrlNum(), 3);
}

// Three empty answers use up the tries. A fourth request still goes out, but its answer is thrown
// away even though it holds a valid address.
TEST_F(LoginFixture, AFourthLookupAnswerIsDroppedAndNothingTriesAgain) {
    lookup.script({{200, ""}, {200, " \r\n"}, {404, ""}, {200, kLoginAddress}});
    LoginScene* login = startScene();
    // The hit count alone tells that the fourth request arrived, not that the scene dealt with the
    // answer. The counter falling back to 0 marks the giving up, so the wait needs both.
    ASSERT_TRUE(app.runUntil([&] { return lookup.hits() == 4 && login->getUrlNum() == 0; }));
    EXPECT_EQ(richTips(), std::vector<std::string>{kLinkDown});
    // This spans two login periods, long enough for a leftover timer to show itself.
    app.advance(130);
    EXPECT_TRUE(richTips().empty()) << "told once";
    EXPECT_EQ(lookup.hits(), 4);
    EXPECT_TRUE(login->getSocketTcp().empty());
    EXPECT_TRUE(server.openedAddresses().empty());
    // Listeners and timer are set up after an address is found, so giving up must leave neither
    // behind.
    EXPECT_EQ(listenerCount("Area_Success"), 0u);
    EXPECT_FALSE(login->hasLoginTimer());
    // Without an address the back key is not ours yet.
    app.back();
    EXPECT_FALSE(app.director()->isEnded());
}

TEST_F(LoginFixture, ALookupHostThatIsDownLeavesTheSceneWithoutALogin) {
    // The port has to be in the settings before the scene starts, since the lookup begins with it.
    settingsStore()->setIntegerForKey("lookup_port", closedPort());
    setChannel(0);
    saveAccount("abcd", "123456");
    LoginScene* login = startScene();
    // The address stays empty throughout, so the log line is what tells that the lookup has given
    // up.
    ASSERT_TRUE(app.runUntil([&] { return app.logs().contains("no login-server address"); }));
    EXPECT_EQ(richTips(), std::vector<std::string>{kLinkDown});
    // A saved pair on channel 0 would log in at the 60 second tick if a timer were running, so 61
    // seconds without a request prove that there is none.
    app.advance(61);
    EXPECT_EQ(app.scene(), login);
    EXPECT_EQ(login->getUrlNum(), 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(app.logs().count("gave no address"), 3u);

    // A login the player tries without a connection is dropped, and said so once.
    ASSERT_TRUE(app.tap("Account_Button"));
    // The account screen is looked for one step after the tap that opens it.
    app.step();
    auto* account = app.sceneChild<mora::AccountLayer>();
    ASSERT_NE(account, nullptr);
    // Three presses must still give a single toast. The one from the failed lookup is no longer
    // listed by now, so it cannot be mistaken for this one.
    for (int press = 0; press < 3; ++press) tapIn(account, "Login_Button");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(richTips(), std::vector<std::string>{kLinkDown});
}

// The scene holds back both the menu and the lookup while an update is offered. The stored version
// must equal the version the update starts from, here 1.0.04, and be set before the scene runs.
TEST_F(LoginFixture, AnOfferedUpdateComesFirstAndTheMenuFollowsItsInstallation) {
    entry_test::LocalService updates(app.tempDir());
    settingsStore()->setStringForKey("version", "1.0.04");
    updates.publish("1.0.04", "1.0.05", {{"res/config/login_marker.json", "{}"}});
    app.run(LoginScene::create());
    ASSERT_TRUE(app.runUntil([this] { return app.find("Download_Button") != nullptr; }));
    // The extra steps give a lookup that starts too early the chance to be counted.
    app.step(5);
    EXPECT_FALSE(scene()->isMenuBuilt());
    EXPECT_EQ(lookup.hits(), 0);

    // From here the order is installation, menu, lookup; the single hit at the end shows that the
    // lookup did not also run before the update.
    ASSERT_TRUE(app.tap("Download_Button"));
    ASSERT_TRUE(app.runUntil([this] { return scene()->isMenuBuilt(); }));
    EXPECT_EQ(app.find("Download_Button"), nullptr);
    ASSERT_TRUE(app.runUntil([this] { return !scene()->getSocketTcp().empty(); }));
    EXPECT_EQ(lookup.hits(), 1);
}

// The counterpart of the test with four lookup answers, where the same key leaves the director
// running because no address is known.
TEST_F(LoginFixture, TheBackKeyExitsThroughTheChannelOnceTheAddressIsKnown) {
    startUntilAddress();
    app.back();
    EXPECT_TRUE(app.director()->isEnded());
}

// The first login goes out as soon as the address is known, and the timer repeats it each 60
// seconds: one request after 59 seconds, two after 60, three after 120.
TEST_F(LoginFixture, OwnAccountsLogInWithTheSavedPairNowAndEveryMinuteUntilTheSceneIsLeft) {
    setChannel(0);
    saveAccount("abcd", "123456");
    LoginScene* login = startUntilAddress();
    // A lambda, because the list has to be read again after each advance.
    auto logins = [&] { return server.requestsOf("login"); };
    ASSERT_EQ(logins().size(), 1u);
    EXPECT_EQ(logins()[0].args, (Json{{"username", "abcd"}, {"password", "123456"}}));
    // The timer is registered with the log-out sequence, and the count must be back at 0 once the
    // scene is left.
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 1u);
    EXPECT_TRUE(app.find<engine::ui::Button>("Account_Button")->isVisible());

    server.push(loginSuccess(serverList(3)));
    app.step();
    ASSERT_NE(login->getServer(), nullptr);
    app.advance(59);
    EXPECT_EQ(logins().size(), 1u);
    app.advance(1);
    EXPECT_EQ(logins().size(), 2u);
    // A login that succeeded does not stop the timer; leaving the scene does.
    app.advance(60);
    EXPECT_EQ(logins().size(), 3u);
    // This event replaces the scene. The 120 seconds after it would bring two more logins if the
    // timer survived.
    pushEvent("Create_Role");
    app.advance(120);
    EXPECT_EQ(logins().size(), 3u);
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u);
}

// The minimum is 4 bytes for the name and 6 for the password, counted in UTF-8 bytes and not in
// characters. Each of these Chinese characters takes 3 bytes, so the two-character name has 6 and
// passes, the one-character name has 3 and fails, and a two-character password has exactly the 6
// it needs.
TEST_F(LoginFixture, ASavedPairIsUsedOnlyWithFourAndSixBytes) {
    setChannel(8);
    struct Case {
        std::string name, password;
        bool used;
    };
    const std::vector<Case> cases = {
        {"abcd", "123456", true}, {"abc", "123456", false}, {"abcd", "12345", false},
        {"中文", "123456", true}, {"中", "123456", false},  {"abcd", "密码", true},
    };
    for (const Case& c : cases) {
        saveAccount(c.name, c.password);
        // Each row starts a new scene on the same fixture, so old requests must go and the lookup
        // needs a fresh answer.
        server.clearRequests();
        lookup.script({{200, kLoginAddress}});
        startUntilAddress();
        EXPECT_EQ(server.requestsOf("login").size(), c.used ? 1u : 0u)
            << c.name << "/" << c.password;
    }
}

// The timer runs even without a pair to send; its ticks stay silent until one is given.
TEST_F(LoginFixture, WithoutASavedPairTheAccountScreenGivesThePairToLogInWith) {
    setChannel(0);
    LoginScene* login = startUntilAddress();
    EXPECT_EQ(app.sceneChild<mora::AccountLayer>(), nullptr) << "a new player opens it";
    app.advance(61);
    EXPECT_TRUE(server.requestsOf("login").empty());
    EXPECT_TRUE(login->hasLoginTimer());

    // Handing over a pair logs in at once instead of waiting for the next tick.
    login->setAccountPassword("player1", "secret1");
    ASSERT_EQ(server.requestsOf("login").size(), 1u);
    // 61 seconds have passed already, so another 60 cross just the tick at 120, which now sends
    // the pair again.
    app.advance(60);
    ASSERT_EQ(server.requestsOf("login").size(), 2u);
    EXPECT_EQ(server.requestsOf("login")[1].args["username"], "player1");
}

// A desktop without a secret service keeps the name but not the password.
TEST_F(LoginFixture, AReturningPlayerWithoutAKeptPasswordLandsOnTheAccountScreenWithTheName) {
    setChannel(0);
    // The secret store must be switched off before the account is saved, otherwise the password
    // would be kept as well.
    secrets->setAvailable(false);
    saveAccount("player1", "secret1");
    LoginScene* login = startUntilAddress();
    EXPECT_TRUE(server.requestsOf("login").empty());
    auto* name = app.find<engine::ui::TextField>("Account_TextField");
    auto* password = app.find<engine::ui::TextField>("Password_TextField");
    // One check covers both pointers, as the lines below use them without a further test.
    ASSERT_TRUE(name && password);
    EXPECT_EQ(name->getString(), "player1");
    EXPECT_EQ(password->getString(), "");

    password->setString("secret1");
    // The tap is limited to the account screen because the scene has a button of the same name.
    tapIn(app.sceneChild<mora::AccountLayer>(), "Login_Button");
    ASSERT_EQ(server.requestsOf("login").size(), 1u);
    EXPECT_EQ(server.requestsOf("login")[0].args,
              (Json{{"username", "player1"}, {"password", "secret1"}}));
    server.push(loginSuccess(serverList(2)));
    // A successful login closes the account screen by itself; the test sends no closing tap.
    app.step(2);
    EXPECT_EQ(app.sceneChild<mora::AccountLayer>(), nullptr);
    EXPECT_NE(login->getServer(), nullptr);
}

// Here the saved pair is not sent on its own: there is no timer, and the account screen opens
// although the pair is long enough. The first checks need the scene before it has an address,
// hence the plain start.
TEST_F(LoginFixture, Channel8OnIosOpensTheAccountScreenAndShowsTheRestOnShowEnterPanel) {
    setChannel(8);
    setIos(true);
    saveAccount("abcd", "123456");
    LoginScene* login = startScene();
    // Hidden widgets are still found by name. A widget that does not exist would give null here
    // and must not be asked for.
    auto visible = [this](const char* name) { return app.find(name)->isVisible(); };
    EXPECT_TRUE(visible("Account_Button"));
    EXPECT_FALSE(visible("Panel_Area"));
    EXPECT_FALSE(visible("Area_Button"));
    EXPECT_FALSE(visible("Login_Button"));

    ASSERT_TRUE(app.runUntil([&] { return !login->getSocketTcp().empty(); }));
    app.step();
    EXPECT_NE(app.find("Account_TextField"), nullptr);
    EXPECT_FALSE(login->hasLoginTimer());
    // The time passes the first tick, so a timer would have sent the saved pair.
    app.advance(61);
    EXPECT_TRUE(server.requestsOf("login").empty());

    // The event swaps the parts: what was hidden appears and the account button goes.
    pushEvent("Show_Enter_Panel");
    EXPECT_FALSE(visible("Account_Button"));
    EXPECT_TRUE(visible("Panel_Area"));
    EXPECT_TRUE(visible("Area_Button"));
    EXPECT_TRUE(visible("Login_Button"));
}

// On this channel the player picks the platform, so nothing is sent until a button is tapped. Each
// tap sends one request, and the platform argument is what tells the two apart.
TEST_F(LoginFixture, TheTencentChannelWaitsForQqOrWeChat) {
    setChannel(5, "TC");
    LoginScene* login = startUntilAddress();
    EXPECT_FALSE(app.find("Panel_GameEnter")->isVisible());
    EXPECT_TRUE(app.find("Panel_TCLogin")->isVisible());
    EXPECT_FALSE(app.find("Account_Button")->isVisible());
    app.advance(61);
    EXPECT_FALSE(login->hasLoginTimer());
    EXPECT_TRUE(server.requestsOf("sdkLogin").empty());

    ASSERT_TRUE(app.tap("QQ_Login_Btn"));
    ASSERT_TRUE(app.tap("WX_Login_Btn"));
    // Read after both taps, so the requests stand in tap order: QQ first, then WeChat.
    auto sent = server.requestsOf("sdkLogin");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args["platform"], mora::TCSdk_ePlatform::ePlatform_QQ);
    EXPECT_EQ(sent[1].args["platform"], mora::TCSdk_ePlatform::ePlatform_Weixin);
    EXPECT_EQ(sent[0].args["channel"], 5);

    // The event changes over from the platform choice to the entry panel.
    pushEvent("Show_Enter_Panel");
    EXPECT_TRUE(app.find("Panel_GameEnter")->isVisible());
    EXPECT_FALSE(app.find("Panel_TCLogin")->isVisible());
}

// The same channel and tag as in the test before, but with the iOS flag the scene logs in by
// timer: one request on getting the address and one more at 60 seconds.
TEST_F(LoginFixture, OnIosEveryChannelBut8TakesTheTimerTencentIncluded) {
    setIos(true);
    setChannel(5, "TC");
    LoginScene* login = startUntilAddress();
    EXPECT_TRUE(login->hasLoginTimer());
    EXPECT_EQ(server.requestsOf("sdkLogin").size(), 1u);
    app.advance(60);
    EXPECT_EQ(server.requestsOf("sdkLogin").size(), 2u);
}

// The login button does one of three things, depending on what the session holds: without ids it
// runs the channel login, with a session id alone it asks for the user id, and with a user id it
// enters the chosen server.
TEST_F(LoginFixture, OtherChannelsLogInThroughTheSdkAndTheLoginButtonFollowsTheSession) {
    setChannel(3);
    LoginScene* login = startUntilAddress();
    EXPECT_FALSE(app.find("Account_Button")->isVisible());
    EXPECT_EQ(server.requestsOf("sdkLogin").size(), 1u);
    EXPECT_TRUE(server.requestsOf("login").empty());

    // A server list before any user id: the button runs the channel login again.
    server.push(FakeServer::answerOf({FakeServer::change("serverList", serverList(2))},
                                     {FakeServer::event("Area_Success")}));
    app.step();
    ASSERT_NE(login->getServer(), nullptr);
    ASSERT_TRUE(app.tap("Login_Button"));
    EXPECT_EQ(server.requestsOf("sdkLogin").size(), 2u);

    // With a session id it is exchanged; with a user id the button enters.
    server.push(FakeServer::answerOf({FakeServer::change("sid", "s-42")}, {}));
    app.step();
    // The count is taken after the session id has arrived, so an exchange sent before the tap does
    // not disturb the check for exactly one more.
    const size_t exchanges = server.requestsOf("getUserId").size();
    ASSERT_TRUE(app.tap("Login_Button"));
    ASSERT_EQ(server.requestsOf("getUserId").size(), exchanges + 1);
    EXPECT_EQ(server.lastRequest("getUserId")->args["sid"], "s-42");
    EXPECT_TRUE(server.requestsOf("enter").empty());

    // The second argument is the user id, which comes back in the enter request. Nothing is
    // stored, so the last of the two servers is chosen, and the link goes to port 9202 for server
    // 2.
    pushServers(serverList(2), 31);
    ASSERT_TRUE(app.tap("Login_Button"));
    ASSERT_EQ(server.requestsOf("enter").size(), 1u);
    EXPECT_EQ(server.lastRequest("enter")->args, (Json{{"serverId", 2}, {"userId", 31}}));
    EXPECT_EQ(server.openedAddresses().back(), "127.0.0.1:9202");
    // A second tap before the answer enters again on the same link.
    const size_t opened = server.openedAddresses().size();
    ASSERT_TRUE(app.tap("Login_Button"));
    EXPECT_EQ(server.requestsOf("enter").size(), 2u);
    EXPECT_EQ(server.openedAddresses().size(), opened);

    // The channel login repeats every minute, also after it succeeded.
    const size_t sdkLogins = server.requestsOf("sdkLogin").size();
    app.advance(60);
    EXPECT_EQ(server.requestsOf("sdkLogin").size(), sdkLogins + 1);
}

// The choice on a new list follows an order: the stored server if the list has it, the last entry
// if the stored one is absent, and the current choice only when nothing is stored.
TEST_F(LoginFixture, AreaSuccessChoosesTheStoredServerElseTheLastOne) {
    startUntilAddress();
    LoginScene* login = scene();
    pushServers(serverList(12));
    ASSERT_NE(login->getServer(), nullptr);
    EXPECT_EQ(login->getServer()->getServerId(), 12);
    // The store has to follow the choice, as later picks show too.
    EXPECT_EQ(store()->getAreaId(), 12);
    EXPECT_EQ(app.find<engine::ui::Text>("AreaName_Label")->getString(), "服务器12");
    EXPECT_EQ(app.find<engine::ui::Text>("AreaNumber_Label")->getString(), "(12服)");
    EXPECT_EQ(app.find<engine::Sprite>("Status_Sprite")->getDisplayFrameName(),
              "login_hot_title.png");

    // With nothing stored, a choice made in the list survives a new list.
    login->setServerId(4);
    pushServers(serverList(12));
    EXPECT_EQ(login->getServer()->getServerId(), 4);

    // A stored server comes back on every "Area_Success"...
    settingsStore()->setIntegerForKey("lastServer", 5);
    pushServers(serverList(12));
    EXPECT_EQ(login->getServer()->getServerId(), 5);
    // A pick by hand beats the stored server only until the next list arrives: 9 holds here and
    // turns back into 5 below.
    login->setServerId(9);
    EXPECT_EQ(login->getServer()->getServerId(), 9);
    EXPECT_EQ(store()->getAreaId(), 9);
    pushServers(serverList(12));
    EXPECT_EQ(login->getServer()->getServerId(), 5);

    // ... unless the list no longer holds it.
    settingsStore()->setIntegerForKey("lastServer", 40);
    // Server 5 was the current choice and is in the list, yet 12 is taken: a stored id that cannot
    // be found leads to the last entry, not to the current choice.
    pushServers(serverList(12));
    EXPECT_EQ(login->getServer()->getServerId(), 12);
    // An id outside the list is ignored and leaves the choice as it was.
    login->setServerId(77);
    EXPECT_EQ(login->getServer()->getServerId(), 12);
}

TEST_F(LoginFixture, WithoutServersThereIsNoChoiceAndTheLoginButtonDoesNothing) {
    startUntilAddress();
    // An empty list is a valid answer and must leave no server chosen, not a stale one.
    pushServers(Json::array());
    EXPECT_EQ(scene()->getServer(), nullptr);
    // Drops the requests made during the start, so the check below sees the tap alone.
    server.clearRequests();
    ASSERT_TRUE(app.tap("Login_Button"));
    EXPECT_TRUE(server.requests().empty());
}

// Status 0 and 1 let the player in and anything higher refuses. The picture does not decide: 4 and
// 5 show the same frame as 1 and are still refused, and a status without a frame of its own, such
// as 9, shows the maintenance one.
TEST_F(LoginFixture, EnteringIsRefusedAboveStatusOne) {
    struct Case {
        int status;
        const char* frame;
        bool refused;
    };
    const std::vector<Case> cases = {
        {0, "login_new_title.png", false},     {1, "login_hot_title.png", false},
        {2, "login_maintain_title.png", true}, {3, "login_maintain_title.png", true},
        {4, "login_hot_title.png", true},      {5, "login_hot_title.png", true},
        {9, "login_maintain_title.png", true},
    };
    startUntilAddress();
    for (const Case& c : cases) {
        // One server with id 1 is replaced by itself with another status, so the same scene serves
        // all rows.
        pushServers(serverList(1, {{1, c.status}}));
        EXPECT_EQ(app.find<engine::Sprite>("Status_Sprite")->getDisplayFrameName(), c.frame)
            << c.status;
        // A toast from an earlier row may still be listed, so a refusal is measured as one more
        // than before.
        const size_t tips = richTips().size();
        server.clearRequests();
        ASSERT_TRUE(app.tap("Login_Button"));
        if (c.refused) {
            EXPECT_TRUE(server.requests().empty()) << c.status;
            ASSERT_EQ(richTips().size(), tips + 1) << c.status;
            EXPECT_EQ(richTips().back(), "服务器维护中");
        } else {
            ASSERT_EQ(server.requestsOf("enter").size(), 1u) << c.status;
            // User id 7 comes from the fixture, as no id is passed with the list.
            EXPECT_EQ(server.lastRequest("enter")->args, (Json{{"serverId", 1}, {"userId", 7}}));
            EXPECT_EQ(server.openedAddresses().back(), "127.0.0.1:9201");
        }
    }
}

// Leaving for the main game moves the old last server to second place: 2 is stored, 3 is chosen,
// and afterwards last is 3 and second is 2.
TEST_F(LoginFixture, StartMainSavesServerAndAccountThenRunsTheLoadingScene) {
    setChannel(0);
    settingsStore()->setIntegerForKey("lastServer", 2);
    LoginScene* login = startUntilAddress();
    login->setAccountPassword("新玩家", "secret-1");
    server.push(loginSuccess(serverList(3)));
    app.step();
    ASSERT_EQ(login->getServer()->getServerId(), 2);
    // The pick comes after the list, since the arrival of the list selects the stored server.
    login->setServerId(3);

    pushEvent("Start_Main");
    ASSERT_EQ(server.requestsOf("getRankingList").size(), 1u);
    EXPECT_EQ(server.lastRequest("getRankingList")->args["kind"], 2);
    EXPECT_EQ(settingsStore()->getIntegerForKey("lastServer"), 3);
    EXPECT_EQ(settingsStore()->getIntegerForKey("secondServer"), 2);
    EXPECT_EQ(settingsStore()->getStringForKey("username"), "新玩家");
    // The password goes to the secret store under the account name, while the name itself goes to
    // the settings.
    EXPECT_EQ(secrets->get("新玩家"), "secret-1");
    // Reading the file from disk shows that the settings were written and not just held in memory.
    // Finding a known key first gives the missing password its meaning, because an empty file
    // would lack it too.
    std::ifstream file(settingsStore()->getFilePath());
    std::stringstream written;
    written << file.rdbuf();
    EXPECT_NE(written.str().find("lastServer"), std::string::npos);
    EXPECT_EQ(written.str().find("secret-1"), std::string::npos);
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u);
    // A listener left behind would still react to these events after the scene has gone.
    for (const char* event : {"Area_Success", "Show_Enter_Panel", "Create_Role", "Login_Failed"})
        EXPECT_EQ(listenerCount(event), 0u) << event;
    EXPECT_FALSE(app.logs().contains("secret-1"));

    // The new scene is the running one after the next step, not directly after the event.
    app.step();
    EXPECT_NE(dynamic_cast<mora::LoadingScene*>(app.scene()), nullptr);
}

// Unlike the way into the main game, this one asks for no ranking list.
TEST_F(LoginFixture, CreateRoleSavesTheServerAndRunsRoleCreation) {
    startUntilAddress();
    pushServers(serverList(4));
    pushEvent("Create_Role");
    EXPECT_EQ(settingsStore()->getIntegerForKey("lastServer"), 4);
    // Nothing was stored before, so there is no older server to move down and the key must not be
    // created at all.
    EXPECT_FALSE(settingsStore()->hasKey("secondServer"));
    EXPECT_TRUE(server.requestsOf("getRankingList").empty());
    app.step();
    EXPECT_NE(dynamic_cast<mora::CreateScene*>(app.scene()), nullptr);
}

// The loss shows one toast and leaves the timer running, which brings the login back without the
// player.
TEST_F(LoginFixture, ADroppedConnectionIsReportedOnceAndTheNextTickLogsInAgain) {
    setChannel(0);
    saveAccount("abcd", "123456");
    startUntilAddress();
    ASSERT_EQ(server.requestsOf("login").size(), 1u);
    int reports = 0;
    // Counts the event itself beside the scene's own listener, so a repeated report shows even if
    // the toasts look right.
    app.director()->getEventDispatcher().addCustomListener(
        "Error_Info", [&](const engine::EventCustom&) { ++reports; });
    server.dropConnection();
    // Several steps, because a loss that is noticed again in each step would be reported more than
    // once.
    app.step(3);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(richTips(),
              std::vector<std::string>{std::string(*mora::ErrorInfo::tipsText("10001"))});

    app.advance(60);
    EXPECT_EQ(server.requestsOf("login").size(), 2u);
    // The second entry is the reconnection made by the tick, to the same address and without a new
    // lookup.
    EXPECT_EQ(server.openedAddresses(), (std::vector<std::string>{kLoginAddress, kLoginAddress}));
    app.advance(60);
    EXPECT_EQ(server.requestsOf("login").size(), 3u);
    EXPECT_EQ(reports, 1);
}

// Logging out replaces the scene, and the error listener must neither be lost nor doubled on the
// way.
TEST_F(LoginFixture, AfterALogOutAndANewLoginOneErrorInfoGivesOneToast) {
    setChannel(0);
    saveAccount("abcd", "123456");
    // Two answers, because the second scene makes its own lookup.
    lookup.script({{200, kLoginAddress}, {200, kLoginAddress}});
    // A weak pointer does not keep the old scene alive, so its turning empty proves that the scene
    // was destroyed.
    engine::WeakPtr<LoginScene> first(startUntilAddress());

    mora::LogoutSequence::run();
    app.step();
    ASSERT_FALSE(first) << "the log-out runs a new login scene";
    ASSERT_TRUE(scene());
    ASSERT_TRUE(app.runUntil([this] { return !scene()->getSocketTcp().empty(); }));
    // One login from each scene: the saved pair outlives the log-out.
    EXPECT_EQ(server.requestsOf("login").size(), 2u);
    // A second listener would show the same error twice.
    EXPECT_EQ(listenerCount("Error_Info"), 1u);

    server.push(FakeServer::answerOf({}, {FakeServer::event("Error_Info", "3001")}));
    app.step();
    EXPECT_EQ(richTips(), std::vector<std::string>{"元宝不足"});
}

// The scene, the chosen server and the timer all stay, so the next tick simply tries again.
TEST_F(LoginFixture, LoginFailedChangesNothing) {
    setChannel(0);
    saveAccount("abcd", "123456");
    LoginScene* login = startUntilAddress();
    pushServers(serverList(2));
    pushEvent("Login_Failed");
    EXPECT_EQ(app.scene(), login);
    EXPECT_EQ(login->getServer()->getServerId(), 2);
    EXPECT_TRUE(login->hasLoginTimer());
}

}  // namespace
}  // namespace login_test
