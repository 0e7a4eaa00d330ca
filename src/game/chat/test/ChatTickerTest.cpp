// The hub's chat ticker over its box: the last message at most every five seconds, crossing
// the box leftwards at a hundred points a second, drawn only inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "src/game/chat/ChatTicker.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::ChatTicker;
using mora::test::HubFixture;
using mora::test::Json;

// No hub is built here. The fixture puts a bare box on a scene and the tests call onChatMsg
// themselves with the time, so a line appears just when a test asks for one.
class ChatTickerTest : public HubFixture {
protected:
    ChatTickerTest() {
        enter(baseRole());
        mora::moraSingleHandlerDefine();
        auto scene = engine::Scene::create();
        app.run(scene);
        box = engine::ui::Layout::create(engine::Size(560, 34));
        box->setPosition(80, 146);
        scene->addChild(box.get());
        ticker.emplace(box.get());
    }

    // The list sent holds this one message, which makes it the last one whatever came before.
    static void lastMessage(const std::string& name, const std::string& msg, int type = 2) {
        apply(Json::array({change("chat", {{"whole", Json::array({{{"msgType", type},
                                                                   {"name", name},
                                                                   {"senderRoleId", 5},
                                                                   {"senderVipLevel", 0},
                                                                   {"msg", msg},
                                                                   {"time", 1}}})}})}));
    }
    // The ticker takes whole epoch seconds, so the fraction of the app's clock is dropped.
    long long now() const { return static_cast<long long>(std::floor(app.epoch())); }
    size_t lines() const { return box->getChildren().size(); }

    engine::RefPtr<engine::ui::Layout> box;
    // Optional because the box it needs is made in the constructor's body. It is declared after
    // the box and so destroyed before it, while the pointer it was given is still good.
    std::optional<ChatTicker> ticker;
};

TEST_F(ChatTickerTest, TheLastMessageAtMostEveryFiveSeconds) {
    lastMessage("路人甲", "大家好");
    engine::ui::RichText* line = ticker->onChatMsg(now());
    ASSERT_TRUE(line);
    EXPECT_EQ(ticker->chatTime(), now());
    ASSERT_EQ(line->getElements().size(), 2u);
    EXPECT_EQ(line->getElements()[0].text, "路人甲: ");
    EXPECT_EQ(line->getElements()[0].color, engine::Color3B(255, 0, 0));
    EXPECT_EQ(line->getElements()[0].fontSize, 20);
    EXPECT_EQ(line->getElements()[1].text, "大家好");
    EXPECT_EQ(line->getElements()[1].fontSize, 20);
    // One line of both texts, 30 high.
    EXPECT_EQ(line->getLineCount(), 1u);
    EXPECT_EQ(line->getContentSize().height, ChatTicker::kLineHeight);
    EXPECT_EQ(line->getContentSize().width, std::ceil(line->getNaturalSize().width));
    // In at the right edge of the box, hanging from its top.
    EXPECT_EQ(line->getParent(), box.get());
    // With the anchor at its top left corner, a line at (560, 34) starts just past the right edge
    // of the 560 by 34 box, level with its top.
    EXPECT_EQ(line->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(line->getPosition(), engine::Vec2(560, 34));

    app.advance(4);
    EXPECT_FALSE(ticker->onChatMsg(now()));
    EXPECT_EQ(lines(), 1u);
    // Five seconds exactly are enough here. The first line is still on its way, since crossing
    // takes more than 5.6 seconds at any width, so the box now holds two.
    app.advance(1);
    EXPECT_TRUE(ticker->onChatMsg(now()));
    EXPECT_EQ(lines(), 2u);

    // No message shows nothing, and the wait starts again all the same.
    app.advance(5);
    // Type 0 with an empty text leaves nothing to show, yet the call still stores its time.
    lastMessage("系统", "", 0);
    EXPECT_FALSE(ticker->onChatMsg(now()));
    EXPECT_EQ(ticker->chatTime(), now());
    lastMessage("路人乙", "三秒后");
    // A message is there now, but just three seconds have passed since the call that showed
    // nothing. Two more make the five.
    app.advance(3);
    EXPECT_FALSE(ticker->onChatMsg(now()));
    app.advance(2);
    EXPECT_TRUE(ticker->onChatMsg(now()));
}

TEST_F(ChatTickerTest, ASystemMessageShowsAsTheSystemChannelsSentenceNeverItsCode) {
    struct Case {
        int type;
        const char* msg;
        const char* shown;  // "" = no line
    } cases[] = {
        {3, "3|甲|9", "祝贺甲将至尊VIP提升到9级，拥有更多的尊贵特权"},
        {3, "2|乙", "恭喜乙领取首充礼包，实力直线上升，世间无敌"},
        {3, "4|丙|999999|12", "恭喜丙将强化至+12，称霸江湖指日可待"},
        // A kind the system channel hides or does not know shows in neither.
        {3, "7|丁", ""},
        {3, "8|戊|1", ""},
        {1, "今晚维护", ""},
    };
    // Each case waits the full five seconds first, so a missing line can only be due to the
    // message and not to the pace.
    for (const auto& c : cases) {
        app.advance(5);
        // The sender is the same in each case and must not appear: the lines that do show are
        // headed by the system's name.
        lastMessage("某人", c.msg, c.type);
        engine::ui::RichText* line = ticker->onChatMsg(now());
        EXPECT_EQ(ticker->chatTime(), now());
        if (!*c.shown) {
            EXPECT_FALSE(line) << c.msg;
            continue;
        }
        ASSERT_TRUE(line) << c.msg;
        ASSERT_EQ(line->getElements().size(), 2u);
        EXPECT_EQ(line->getElements()[0].text, "系统: ");
        EXPECT_EQ(line->getElements()[0].color, engine::Color3B(255, 0, 0));
        EXPECT_EQ(line->getElements()[1].text, c.shown);
        EXPECT_EQ(line->getElements()[1].color, engine::Color3B::white());
    }
    // The chat handler's own answer keeps its contract.
    EXPECT_EQ(mora::chatHandler->getLastMsgWord(),
              (std::pair<std::string, std::string>{"某人", "今晚维护"}));
}

TEST_F(ChatTickerTest, ALineCrossesTheBoxAtAHundredPointsASecondInsideIt) {
    EXPECT_TRUE(box->isClippingEnabled());
    lastMessage("甲", "一条消息");
    engine::ui::RichText* line = ticker->onChatMsg(now());
    ASSERT_TRUE(line);
    const float width = line->getContentSize().width;
    ASSERT_GT(width, 0);
    // Outside the box the line cannot be touched or seen.
    EXPECT_FALSE(line->hitTest(line->convertToWorldSpace(engine::Vec2(width / 2, -10))));
    EXPECT_FALSE(box->clipContains(box->convertToWorldSpace(engine::Vec2(600, 17))));

    app.advance(1);
    // The line moves frame by frame, so its place is checked to within 4 points, which is 0.04
    // seconds of travel.
    EXPECT_NEAR(line->getPositionX(), 560 - 100, 4);
    // The line travels the box's width and then its own before it is gone: one 140 wide needs (140
    // + 560) / 100 = 7 seconds.
    const double crossing = (width + 560) / 100.0;
    // A tenth of a second before the end, 10 points of the line are still inside, so its left edge
    // is at -width + 10. The next 0.2 seconds pass the end and the line must be removed.
    app.advance(crossing - 1 - 0.1);
    EXPECT_EQ(lines(), 1u);
    EXPECT_NEAR(line->getPositionX(), -width + 10, 4);
    app.advance(0.2);
    EXPECT_EQ(lines(), 0u);
}

TEST_F(ChatTickerTest, NoHandlerNoLine) {
    // A message is delivered first, so that the missing line below is due to the missing handler
    // and not to an empty chat.
    lastMessage("甲", "你好");
    mora::ChatDataHandler::destroyInstance();
    EXPECT_FALSE(ticker->onChatMsg(now()));
    EXPECT_EQ(lines(), 0u);
}

}  // namespace
