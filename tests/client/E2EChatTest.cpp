// Two players chatting through one local service over loopback. The first is this client,
// in its hub with the chat screens; the second speaks the wire over a transport of its own.
// What one sends reaches the other at the other's next poll.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "src/game/MainScene.h"
#include "src/game/chat/ChatScreen.h"
#include "src/loading/LoadingScene.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using entry_test::WirePlayer;
using nlohmann::json;

constexpr double kWallLimit = 30;

class E2EChat : public entry_test::LocalServiceFixture {
protected:
    E2EChat() : LocalServiceFixture(11, {"Get_Chat_Msg", "Send_Chat_Msg"}, kWallLimit) {}

    static std::string lineText(const moraui::RichTextUI* view, size_t i) {
        std::string s;
        for (const auto& e : view->getLine(i)) s += e->getText();
        return s;
    }
    // The line of the view that holds the text, or -1.
    static int lineWith(const moraui::RichTextUI* view, const std::string& text) {
        if (!view) return -1;
        for (size_t i = 0; i < view->getLineCount(); ++i)
            if (lineText(view, i).find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    bool tickerShows(const std::string& text) const {
        for (const auto& child : app.find("Chat_ScrollBox")->getChildren()) {
            auto* line = dynamic_cast<engine::ui::RichText*>(child.get());
            if (!line) continue;
            std::string s;
            for (const auto& e : line->getElements()) s += e.text;
            if (s.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(E2EChat, TwoPlayersChatThroughOneService) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("chatfirst", "说话甲"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    auto* world = dynamic_cast<mora::ChatScreen*>(hub()->chatWholeLayer.get());
    ASSERT_TRUE(world);
    const int ownRoleId = mora::GlobalData::getInstance()->getRoleId();

    // The other player speaks; the hub's poll brings it into the hidden world screen and
    // onto the ticker.
    WirePlayer other;
    const int64_t otherRoleId = other.newCharacter(
        service->loginPort(), service->gamePorts().front(), "chatsecond", "说话乙");
    ASSERT_GT(otherRoleId, 0);
    json sent = other.call("sendChatMsg", {{"text", "甲，你好"}});
    EXPECT_EQ(WirePlayer::events(sent), std::vector<std::string>{"Send_Chat_Msg"});
    ASSERT_TRUE(waitFor([&] { return lineWith(world->richChat(), "甲，你好") >= 0; }));
    moraui::RichTextUI* view = world->richChat();
    const auto& line = view->getLine(static_cast<size_t>(lineWith(view, "甲，你好")));
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0]->getText(), "【世界】 ");
    EXPECT_EQ(line[1]->getText(), "说话乙: ");
    EXPECT_TRUE(line[1]->isLink());
    EXPECT_EQ(line[1]->getLabelTag(), otherRoleId);
    ASSERT_TRUE(waitFor([&] { return tickerShows("说话乙: 甲，你好"); }));

    // This player answers from the world screen: the tip, an empty field, and its own line
    // at once.
    ASSERT_TRUE(app.tap("Chat_Button"));
    ASSERT_TRUE(world->isVisible());
    world->inputBox()->setString("乙，你好呀");
    app.touchAt(engine::test::TestApp::centreOf(world->findDeep("Send_Button")));
    ASSERT_TRUE(waitFor([&] { return heard("Send_Chat_Msg"); })) << errors.size();
    EXPECT_TRUE(toastShown("发送成功"));
    EXPECT_EQ(world->inputBox()->getString(), "");
    ASSERT_TRUE(waitFor([&] { return lineWith(world->richChat(), "乙，你好呀") >= 0; }));
    const auto& own = view->getLine(static_cast<size_t>(lineWith(view, "乙，你好呀")));
    ASSERT_GE(own.size(), 2u);
    EXPECT_EQ(own[1]->getText(), "我对大家说: ");
    EXPECT_FALSE(own[1]->isLink());
    EXPECT_TRUE(errors.empty());

    // The other player's next poll has both, oldest first.
    json chat = WirePlayer::change(other.call("getChatWorldMsg"), "chat");
    ASSERT_TRUE(chat.is_object());
    ASSERT_EQ(chat.at("whole").size(), 2u);
    EXPECT_EQ(chat.at("whole")[0].at("name"), "说话乙");
    EXPECT_EQ(chat.at("whole")[1].at("name"), "说话甲");
    EXPECT_EQ(chat.at("whole")[1].at("senderRoleId"), ownRoleId);
    EXPECT_EQ(chat.at("whole")[1].at("msg"), "乙，你好呀");
}

}  // namespace
