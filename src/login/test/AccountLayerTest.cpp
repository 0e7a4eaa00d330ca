/*
 * Exercises the account screen inside a running login scene, with a fake server recording the
 * requests and pushing the answers. Saved accounts are set up before open(), which starts the
 * scene on first use and taps its account button. The tests then look at the fields, the requests,
 * the tips and the listener counts, which show whether a closed screen cleaned up after itself.
 */
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "src/login/AccountLayer.h"
#include "src/login/RegisterLayer.h"
#include "tests/client/LoginTestFixture.h"

namespace login_test {
namespace {

using engine::ui::TextField;

class AccountFixture : public LoginFixture {
protected:
    // The channel has to be set before a scene exists, because LoginScene reads it in its
    // constructor.
    AccountFixture() { setChannel(0); }

    // Starts the scene on the first call and reuses it afterwards, so a test can close the screen
    // and open it again. The step lets the tap take effect before the layer is looked up.
    mora::AccountLayer* open() {
        if (!scene()) startUntilAddress();
        EXPECT_TRUE(app.tap("Account_Button"));
        app.step();
        return layer();
    }
    mora::AccountLayer* layer() const { return app.sceneChild<mora::AccountLayer>(); }
    TextField* field(const char* name) const { return layer()->findDeep<TextField>(name); }
    void fill(const std::string& name, const std::string& password) {
        field("Account_TextField")->setString(name);
        field("Password_TextField")->setString(password);
    }
    void press(const char* button) { tapIn(layer(), button); }
};

TEST_F(AccountFixture, TheSavedPairFillsTheFieldsOnlyWhenItIsValid) {
    saveAccount("abcd", "123456");
    open();
    EXPECT_EQ(field("Account_TextField")->getString(), "abcd");
    EXPECT_EQ(field("Password_TextField")->getString(), "123456");
    EXPECT_TRUE(field("Password_TextField")->isPasswordEnabled());
    press("Back_Button");

    // The same scene opens the screen again, which shows that the saved pair is read at each
    // opening. A name of three bytes makes the pair invalid, so the password is not filled in
    // either.
    saveAccount("abc", "123456");
    open();
    EXPECT_EQ(field("Account_TextField")->getString(), "");
    EXPECT_EQ(field("Password_TextField")->getString(), "");
    press("Back_Button");

    // Without a kept password the name alone is filled in.
    secrets->setAvailable(false);
    saveAccount("abcd", "123456");
    open();
    EXPECT_EQ(field("Account_TextField")->getString(), "abcd");
    EXPECT_EQ(field("Password_TextField")->getString(), "");
}

TEST_F(AccountFixture, LengthsAreCheckedInBytesBeforeAnythingIsSent) {
    struct Case {
        std::string name, password;
        std::optional<std::string> tip;
    };
    // Lengths are UTF-8 bytes: "中" has three and is refused, "中文" has six and passes. The pair
    // "ab" and "1" fails both checks and gets the name tip, which fixes their order.
    const std::vector<Case> cases = {
        {"abc", "123456", "账号长度必须大于4位"}, {"ab", "1", "账号长度必须大于4位"},
        {"abcd", "12345", "密码长度必须大于6位"}, {"中", "123456", "账号长度必须大于4位"},
        {"abcd", "123456", std::nullopt},         {"中文", "123456", std::nullopt},
    };
    open();
    for (const Case& c : cases) {
        // Requests are cleared for each case while tips pile up, hence the fresh request count and
        // the remembered number of tips. No answer is pushed, so the screen stays open throughout.
        server.clearRequests();
        const size_t tips = richTips().size();
        fill(c.name, c.password);
        press("Login_Button");
        if (c.tip) {
            EXPECT_TRUE(server.requests().empty()) << c.name;
            ASSERT_EQ(richTips().size(), tips + 1) << c.name;
            EXPECT_EQ(richTips().back(), *c.tip);
            EXPECT_EQ(field("Account_TextField")->getString(), c.name);
        } else {
            ASSERT_EQ(server.requestsOf("login").size(), 1u) << c.name;
            EXPECT_EQ(server.lastRequest("login")->args,
                      (Json{{"username", c.name}, {"password", c.password}}));
        }
    }
}

TEST_F(AccountFixture, SuccessHandsThePairToTheSceneWhichLogsInWithItAgain) {
    open();
    fill("player", "secret1");
    press("Login_Button");
    ASSERT_EQ(server.requestsOf("login").size(), 1u);
    server.push(loginSuccess(serverList(2)));
    app.step(2);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(scene()->getAccount().username, "player");
    EXPECT_EQ(scene()->getAccount().password, "secret1");
    // The first login came from the screen, the second from setAccountPassword() in the scene.
    EXPECT_EQ(server.requestsOf("login").size(), 2u);
    EXPECT_EQ(listenerCount("Account_Success"), 0u);
    EXPECT_EQ(listenerCount("Account_Failed"), 0u);
    // The scene's own listener of the same answer stays.
    EXPECT_EQ(listenerCount("Area_Success"), 1u);
}

TEST_F(AccountFixture, ASuccessOrAFailureTheScreenDidNotAskForLeavesItOpen) {
    open();
    // Nothing has been sent yet, so this success belongs to no request of the screen and must not
    // close it.
    pushEvent("Account_Success");
    ASSERT_NE(layer(), nullptr);

    fill("player", "secret1");
    press("Login_Button");
    server.push(FakeServer::answerOf(
        {}, {FakeServer::event("Error_Info", "12004"), FakeServer::event("Account_Failed")}));
    app.step();
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(field("Password_TextField")->getString(), "secret1");
    // The scene receives a pair on success alone, so after a failure its own account is still
    // empty.
    EXPECT_EQ(scene()->getAccount().username, "");
}

TEST_F(AccountFixture, RegisterAndBackCloseTheScreenWithItsListeners) {
    open();
    press("Register_Button");
    EXPECT_EQ(layer(), nullptr);
    EXPECT_NE(app.sceneChild<mora::RegisterLayer>(), nullptr);
    EXPECT_EQ(listenerCount("Account_Success"), 0u);
    EXPECT_EQ(listenerCount("Register_Success"), 1u);

    // press() goes through layer(), which is null once the account screen has closed, so the
    // button is pressed by its position.
    app.pressAt(engine::test::TestApp::centreOf(
        app.sceneChild<mora::RegisterLayer>()->findDeep("Back_Button")));
    app.release();
    app.step();
    EXPECT_EQ(app.sceneChild<mora::RegisterLayer>(), nullptr);
    // Going back from registration leads to the login scene, not to the account screen that opened
    // it.
    EXPECT_EQ(layer(), nullptr);

    open();
    press("Back_Button");
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(listenerCount("Account_Success"), 0u);
    EXPECT_EQ(listenerCount("Account_Failed"), 0u);
}

}  // namespace
}  // namespace login_test
