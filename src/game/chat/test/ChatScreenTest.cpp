// The two chat screens on a real hub: built once and then hidden and shown, drawing the
// handler's lines, switching through the hub's fields, and sending world messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/TextField.h"
#include "src/LogoutSequence.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/chat/ChatSystemLayer.h"
#include "src/game/chat/ChatWholeLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::ChatScreen;
using mora::test::HubFixture;
using mora::test::Json;

// Whole strings are appended, so a multi-byte character stays intact: "字" is three bytes in UTF-8,
// and 50 copies give 150 bytes but 50 characters. A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each test starts with a role entered and the hub built. The screens are looked up through the
// hub's fields at every call, because the system screen does not exist until the first switch to
// it.
class ChatScreenTest : public HubFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
    }

    // The cast gives null both for an empty field and for an object that is not a ChatScreen, so a
    // plain ASSERT_TRUE(world()) covers both cases.
    ChatScreen* world() const { return dynamic_cast<ChatScreen*>(hub->chatWholeLayer.get()); }
    ChatScreen* system() const { return dynamic_cast<ChatScreen*>(hub->chatSystemLayer.get()); }

    // Touches the centre of the widget through the app instead of calling its handler. A failed
    // ASSERT leaves this helper and not the test, so the caller goes on and its later expectations
    // fail as well.
    void tapIn(ChatScreen* screen, const std::string& widget) {
        ASSERT_TRUE(screen);
        engine::Node* node = screen->findDeep(widget);
        ASSERT_TRUE(node) << widget;
        app.touchAt(engine::test::TestApp::centreOf(node));
    }
    // shown() and hidden() are not opposites. Each wants the visibility and the position to agree,
    // and a null screen is neither, so EXPECT_TRUE(hidden(s)) also proves that the screen exists.
    static bool shown(const ChatScreen* s) {
        return s && s->isVisible() && s->getPosition() == engine::Vec2(0, 0);
    }
    static bool hidden(const ChatScreen* s) {
        return s && !s->isVisible() && s->getPosition() == engine::Vec2(-10000, 0);
    }

    // The sender's role id matters just to the test that taps a name; the others keep the default
    // of 5.
    static Json item(int type, const std::string& name, const std::string& msg, int roleId = 5) {
        return {{"msgType", type},     {"name", name}, {"senderRoleId", roleId},
                {"senderVipLevel", 0}, {"msg", msg},   {"time", 1}};
    }
    // The changed data and the event travel in one answer. With one argument the system list is
    // sent as well, but empty.
    static void chatArrives(Json whole, Json system = Json::array()) {
        apply(Json::array(
                  {change("chat", {{"whole", std::move(whole)}, {"system", std::move(system)}})}),
              Json::array({{{"name", "Get_Chat_Msg"}}}));
    }
    // The view shows exactly the handler's runs, line by line, the same objects.
    static void expectShows(const ChatScreen* screen,
                            const std::vector<mora::ChatDataHandler::Line>& lines) {
        ASSERT_TRUE(screen->richChat());
        moraui::RichTextUI* view = screen->richChat();
        // The sizes are asserted before the loops because both sides are read with the same
        // indexes.
        ASSERT_EQ(view->getLineCount(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(view->getLine(i).size(), lines[i].size()) << i;
            for (size_t k = 0; k < lines[i].size(); ++k)
                EXPECT_EQ(view->getLine(i)[k].get(), lines[i][k].get()) << i << "/" << k;
        }
    }
    // Both counts run from the last clearRequests(), so a test that wants the requests of one step
    // clears first.
    size_t sends() const { return server.requestsOf("sendChatMsg").size(); }
    size_t polls() const { return server.requestsOf("getChatWorldMsg").size(); }
};

TEST_F(ChatScreenTest, TheHubBuildsTheWorldScreenHiddenAndItsChatButtonShowsIt) {
    ASSERT_TRUE(world());
    EXPECT_TRUE(hidden(world()));
    EXPECT_FALSE(system());
    EXPECT_TRUE(mora::chatHandler->isPolling());

    // A poll answer redraws the hidden screen; the Chat button shows it with those lines.
    chatArrives(Json::array({item(2, "路人甲", "大家好"), item(1, "", "今晚维护")}),
                Json::array({item(3, "", "2|乙")}));
    // The lines are checked while the screen is still hidden, which shows that the redraw comes
    // from the answer and not from the Chat button.
    expectShows(world(), mora::chatHandler->getChatWorldElementList());
    EXPECT_EQ(world()->richChat()->getParent(), world()->findDeep("Chat_Panel"));
    EXPECT_EQ(world()->richChat()->getContentSize(), engine::Size(804, 368));
    ASSERT_TRUE(app.tap("Chat_Button"));
    EXPECT_TRUE(shown(world()));
    expectShows(world(), mora::chatHandler->getChatWorldElementList());

    // Closing hides it and leaves the poll running.
    server.clearRequests();
    tapIn(world(), "Close_Button");
    EXPECT_TRUE(hidden(world()));
    // A little over five seconds leaves room for one poll but not for a second, so the count tells
    // a running poll from a stopped or doubled one.
    app.advance(5.1);
    EXPECT_EQ(polls(), 1u);
}

TEST_F(ChatScreenTest, SwitchingBuildsTheSystemScreenOnceAndShowsOneAtATime) {
    chatArrives(Json::array({item(2, "路人甲", "大家好")}),
                Json::array({item(3, "", "2|乙"), item(3, "", "3|丙|4")}));
    ASSERT_TRUE(app.tap("Chat_Button"));
    tapIn(world(), "System_Button");
    // The pointer is kept so that the second switch can be shown to bring back the same object.
    ChatScreen* sys = system();
    ASSERT_TRUE(sys);
    EXPECT_NE(dynamic_cast<mora::ChatSystemLayer*>(sys), nullptr);
    EXPECT_EQ(sys->getParent(), hub.get());
    EXPECT_TRUE(shown(sys));
    EXPECT_TRUE(hidden(world()));
    expectShows(sys, mora::chatHandler->getChatSystemElementList());

    tapIn(sys, "Whole_Button");
    EXPECT_TRUE(shown(world()));
    EXPECT_TRUE(hidden(sys));
    tapIn(world(), "System_Button");
    EXPECT_EQ(system(), sys);
    EXPECT_TRUE(shown(sys));
    // The hub's field could point at one screen while a second one was still attached, so the
    // children themselves are counted.
    size_t systemScreens = 0;
    for (const auto& child : hub->getChildren())
        systemScreens += dynamic_cast<mora::ChatSystemLayer*>(child.get()) ? 1 : 0;
    EXPECT_EQ(systemScreens, 1u);

    // Both screens asked for the poll; one runs.
    server.clearRequests();
    // If each screen had started a poll of its own, this stretch would hold two requests.
    app.advance(5.1);
    EXPECT_EQ(polls(), 1u);
}

// Counted from the first send, the world screen is refused at 5 seconds, the system screen sends
// at 5.5 and the world screen sends again at 6.
TEST_F(ChatScreenTest, EachScreenSendsAtMostOnceInFiveSeconds) {
    ASSERT_TRUE(app.tap("Chat_Button"));
    engine::ui::TextField* input = world()->inputBox();
    // The empty tap must not start the wait either: the real send below follows with no time
    // advanced in between.
    tapIn(world(), "Send_Button");
    EXPECT_EQ(sends(), 0u) << "an empty text is not sent";
    EXPECT_TRUE(toasts().empty());

    input->setString("你好");
    tapIn(world(), "Send_Button");
    ASSERT_EQ(sends(), 1u);
    EXPECT_EQ(server.lastRequest("sendChatMsg")->args, (Json{{"text", "你好"}}));
    EXPECT_EQ(input->getString(), "你好") << "the text stays until the answer";

    // Exactly five seconds is still too early, so the wait has to be exceeded and not just
    // reached.
    app.advance(5);
    tapIn(world(), "Send_Button");
    EXPECT_EQ(sends(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"话唠了吧，歇歇吧"});
    EXPECT_EQ(input->getString(), "你好");

    // The system screen keeps its own time.
    app.advance(0.5);
    // The system screen has sent nothing so far, so the world screen's wait does not hold it back.
    tapIn(world(), "System_Button");
    system()->inputBox()->setString("系统频道也能说");
    tapIn(system(), "Send_Button");
    EXPECT_EQ(sends(), 2u);
    tapIn(system(), "Whole_Button");

    app.advance(0.5);  // six seconds after the first
    // This is half a second after the system screen's send, so that send did not restart the world
    // screen's wait.
    tapIn(world(), "Send_Button");
    EXPECT_EQ(sends(), 3u);
}

TEST_F(ChatScreenTest, OnlyTheVisibleScreenHearsThatItsSendArrived) {
    ASSERT_TRUE(app.tap("Chat_Button"));
    tapIn(world(), "System_Button");
    // Both inputs are filled before the answer: this one will be on the hidden screen, the other
    // on the visible one. If both screens handled the event, the draft would be lost.
    system()->inputBox()->setString("草稿");
    tapIn(system(), "Whole_Button");
    world()->inputBox()->setString("已发出");
    server.clearRequests();

    // The answer carries no changed data, just the event, so what follows is the screen's reaction
    // to the event alone.
    apply(Json::array(), Json::array({{{"name", "Send_Chat_Msg"}}}));
    EXPECT_EQ(toasts(), std::vector<std::string>{"发送成功"});
    EXPECT_EQ(world()->inputBox()->getString(), "");
    EXPECT_EQ(system()->inputBox()->getString(), "草稿");
    // No time is advanced after the requests were cleared, so this poll comes from the answer and
    // not from the timer.
    EXPECT_EQ(polls(), 1u) << "the new message is asked for at once";
}

// The system screen has to be opened once before it can be hidden, because the hub builds only the
// world screen at the start.
TEST_F(ChatScreenTest, APollWhileBothScreensAreHiddenRedrawsThem) {
    ASSERT_TRUE(app.tap("Chat_Button"));
    tapIn(world(), "System_Button");
    tapIn(system(), "Close_Button");
    ASSERT_TRUE(hidden(world()) && hidden(system()));

    // The two lists differ in length, two lines against one, so a screen that drew the other's
    // list would fail on the line count.
    chatArrives(Json::array({item(2, "新人", "第一条"), item(2, "新人", "第二条")}),
                Json::array({item(3, "", "2|新人")}));
    expectShows(world(), mora::chatHandler->getChatWorldElementList());
    expectShows(system(), mora::chatHandler->getChatSystemElementList());
    ASSERT_TRUE(app.tap("Chat_Button"));
    EXPECT_TRUE(shown(world()));
    EXPECT_EQ(world()->richChat()->getLineCount(), 2u);
}

TEST_F(ChatScreenTest, TypedTextIsCutToTheFieldsLimitAndGoesOutAsData) {
    ASSERT_TRUE(app.tap("Chat_Button"));
    engine::ui::TextField* input = world()->inputBox();
    // insertText stands for typing and is where the limit shows. The limit counts characters: of
    // 50 typed, 40 stay, which is 120 bytes in UTF-8.
    input->insertText(repeat("字", 50));
    EXPECT_EQ(input->getString(), repeat("字", 40));
    tapIn(world(), "Send_Button");
    ASSERT_EQ(sends(), 1u);
    EXPECT_EQ(server.lastRequest("sendChatMsg")->args.at("text"), repeat("字", 40));

    // Six seconds take the second send past the five-second wait; without them it would be refused
    // and lastRequest would still give the first text.
    app.advance(6);
    // Braces, brackets and percent signs could be taken for markup or format codes on the way. The
    // request must hold them unchanged.
    input->setString("{o=[红]}%s%n");
    tapIn(world(), "Send_Button");
    EXPECT_EQ(server.lastRequest("sendChatMsg")->args.at("text"), "{o=[红]}%s%n");
}

TEST_F(ChatScreenTest, LogOutStopsThePoll) {
    ASSERT_TRUE(mora::chatHandler->isPolling());
    mora::LogoutSequence::run();
    EXPECT_FALSE(mora::chatHandler->isPolling());
    app.step();
    // Even over a link that is up again, nothing more is asked.
    mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
    server.clearRequests();
    // Eleven seconds would hold two polls at the five-second pace, so a single late one cannot
    // slip past the count.
    app.advance(11);
    EXPECT_EQ(polls(), 0u);
}

// A point on run `index` of line `line` of the view, in world space.
std::optional<engine::Vec2> pointOn(moraui::RichTextUI* view, size_t line, size_t index) {
    // A line without a node gives nullopt, as does a run that the scan does not meet. Callers have
    // to test the result before using it.
    engine::ui::RichText* node = view->getLineNode(line);
    if (!node) return std::nullopt;
    const engine::Size size = node->getContentSize();
    // The node's y grows upwards, so half a line height below its top is the middle of the first
    // row. A run that begins on a wrapped row is not found.
    const float y = size.height - node->getLineHeight() / 2;
    // The scan asks the node itself which run lies under each point, so it needs no text widths.
    // It moves two points at a time and could step over a narrower run.
    for (float x = 1; x < size.width; x += 2) {
        engine::Vec2 world = node->convertToWorldSpace(engine::Vec2(x, y));
        if (node->elementAt(world) == index) return world;
    }
    return std::nullopt;
}

TEST_F(ChatScreenTest, ASendersNameOpensItsPlayerViewOnTheVisibleScreen) {
    chatArrives(Json::array({item(2, "甲", "你好", 42)}));
    app.step();
    ASSERT_TRUE(app.tap("Chat_Button"));
    app.step();
    ASSERT_TRUE(shown(world()));
    server.clearRequests();
    // Index 1 is the sender's name, the second run of the line. The point is in world space and is
    // used again below, after the screen has been hidden.
    auto onName = pointOn(world()->richChat(), 0, 1);
    ASSERT_TRUE(onName);
    app.touchAt(*onName);
    app.step();
    ASSERT_EQ(server.requestsOf("getPlayerData").size(), 1u);
    EXPECT_EQ(server.requestsOf("getPlayerData")[0].args, (Json{{"roleId", 42}}));
    // The player view must be a child of the chat screen it was opened from, so it is looked for
    // there and not on the hub.
    auto* sheet = engine::test::childOf<mora::PlayerLayer>(world());
    ASSERT_TRUE(sheet);
    sheet->close();
    app.step();

    // Hidden, the screen takes no tap on its names.
    tapIn(world(), "Close_Button");
    app.step();
    ASSERT_TRUE(hidden(world()));
    // The same point that opened the view before. The requests were not cleared in between, so a
    // count that stays at 1 means that this touch asked for nothing.
    app.touchAt(*onName);
    app.step();
    EXPECT_EQ(server.requestsOf("getPlayerData").size(), 1u);
}

}  // namespace
