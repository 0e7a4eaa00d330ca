/*
 * Tests the registration screen, first its form check as a plain function, then the screen on top
 * of a login scene. A form that passes sends one request; the success event then closes the screen
 * and hands the new pair to the scene, which logs in with it. A refused form or a failed answer
 * leaves the screen open.
 */
#include "engine/ui/TextField.h"
#include "src/login/RegisterLayer.h"
#include "tests/client/LoginTestFixture.h"

namespace login_test {
namespace {

using engine::ui::TextField;
using mora::RegisterLayer;

// The first broken rule gives the tip: the first row has a bad name and a short password and hears
// about the quote. Names of 4 bytes and passwords of 6 pass, counted in bytes, so two Chinese
// characters are enough for a name. Quotes are refused in names but allowed in passwords.
TEST(RegisterLayerChecks, QuotesFirstThenLengthsThenTheRepeatedPassword) {
    struct Case {
        std::string name, password, repeated;
        std::optional<std::string> tip;
    };
    const std::vector<Case> cases = {
        {"a\"b", "1", "1", "名称不能包含引号"},
        {"ab'cdef", "123456", "123456", "名称不能包含引号"},
        {"abc", "123456", "123456", "账号长度必须大于4位"},
        {"abcd", "12345", "12345", "密码长度必须大于6位"},
        {"abcd", "123456", "1234567", "密码不一致"},
        {"abcd", "123456", "123456", std::nullopt},
        {"中文", "pa\"ss'1", "pa\"ss'1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterLayer::refusal(c.name, c.password, c.repeated), c.tip) << c.name;
}

class RegisterFixture : public LoginFixture {
protected:
    // The channel is set here so that it is in place before the scene starts.
    RegisterFixture() { setChannel(8); }

    // The scene owns the layer once it is added, which keeps the returned raw pointer valid until
    // the screen closes.
    RegisterLayer* open() {
        startUntilAddress();
        auto layer = RegisterLayer::create();
        scene()->addChild(layer);
        app.step();
        return layer.get();
    }
    // Searches the direct children afresh on each call and gives null once the screen has closed,
    // so tests ask again instead of keeping a pointer.
    RegisterLayer* layer() const {
        for (const auto& child : app.scene()->getChildren())
            if (auto* found = dynamic_cast<RegisterLayer*>(child.get())) return found;
        return nullptr;
    }
    // The search starts at this layer because the account screen uses some of the same field
    // names. The screen must be open.
    void fill(const std::string& name, const std::string& password, const std::string& again) {
        layer()->findDeep<TextField>("Account_TextField")->setString(name);
        layer()->findDeep<TextField>("Password_TextField")->setString(password);
        layer()->findDeep<TextField>("Makesure_TextField")->setString(again);
    }
};

TEST_F(RegisterFixture, ARefusedFormSendsNothingAndKeepsWhatWasTyped) {
    open();
    EXPECT_EQ(layer()->findDeep<TextField>("Account_TextField")->getString(), "");
    fill("ab\"", "123456", "123456");
    ASSERT_TRUE(app.tap("Register_Button"));
    app.step();
    EXPECT_TRUE(server.requestsOf("registerAccount").empty());
    EXPECT_EQ(richTips(), std::vector<std::string>{"名称不能包含引号"});
    EXPECT_EQ(layer()->findDeep<TextField>("Account_TextField")->getString(), "ab\"");

    // Name and password are long enough now, so the repeated password is the only thing left to
    // refuse.
    fill("新账号", "123456", "654321");
    ASSERT_TRUE(app.tap("Register_Button"));
    app.step();
    EXPECT_TRUE(server.requestsOf("registerAccount").empty());
    EXPECT_EQ(richTips().back(), "密码不一致");
}

TEST_F(RegisterFixture, SuccessLogsInWithTheNewPairThroughTheScene) {
    open();
    // A success before this screen sent anything leaves it open.
    pushEvent("Register_Success");
    ASSERT_NE(layer(), nullptr);

    fill("新账号", "123456", "123456");
    ASSERT_TRUE(app.tap("Register_Button"));
    ASSERT_EQ(server.requestsOf("registerAccount").size(), 1u);
    EXPECT_EQ(server.lastRequest("registerAccount")->args,
              (Json{{"username", "新账号"}, {"password", "123456"}}));

    // A failed answer does not cancel the attempt: the success pushed afterwards, with no second
    // request, still closes the screen.
    server.push(FakeServer::answerOf(
        {}, {FakeServer::event("Error_Info", "12002"), FakeServer::event("Register_Failed")}));
    app.step();
    ASSERT_NE(layer(), nullptr);

    pushEvent("Register_Success");
    app.step();
    EXPECT_EQ(layer(), nullptr);
    ASSERT_EQ(server.requestsOf("login").size(), 1u);
    EXPECT_EQ(server.lastRequest("login")->args,
              (Json{{"username", "新账号"}, {"password", "123456"}}));
    // The screen must take its listeners along when it closes.
    EXPECT_EQ(listenerCount("Register_Success"), 0u);
    EXPECT_EQ(listenerCount("Register_Failed"), 0u);
}

}  // namespace
}  // namespace login_test
