// What the hub does on the events it listens to: the floating gains of a won fight, the chat
// ticker and the routing of the family answers.
#include <gtest/gtest.h>

#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/login/LoginScene.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;

class MainSceneListenerTest : public HubFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            "Upgrade_FamilyInfo", [this](const engine::EventCustom&) { ++upgrades; });
    }

    void won(int exp, int gold) {
        apply(Json::array(
            {change("battle", {{"fighters", Json::array()},
                               {"rounds", Json::array()},
                               {"result", {{"winTeam", 0}, {"exp", exp}, {"gold", gold}}}})}));
        dispatch("Battle_Win");
    }
    // The green texts floating on a node.
    static std::vector<std::string> floats(engine::Node* on) {
        std::vector<std::string> out;
        for (const auto& child : on->getChildren())
            if (auto* t = dynamic_cast<engine::ui::Text*>(child.get()))
                out.push_back(t->getString());
        return out;
    }
    std::vector<std::string> expFloats() const { return floats(app.find("Exp_Progress")); }
    std::vector<std::string> goldFloats() const { return floats(app.find("Gold_Label")); }

    void chatArrives(const std::string& name, const std::string& msg, int msgType = 2) {
        apply(Json::array({change(
                  "chat",
                  {{"whole",
                    Json::array(
                        {{{"msgType", msgType}, {"name", name}, {"msg", msg}, {"time", 1}}})}})}),
              Json::array({{{"name", "Get_Chat_Msg"}}}));
    }
    std::vector<engine::ui::RichText*> tickerLines() const {
        std::vector<engine::ui::RichText*> out;
        for (const auto& child : app.find("Chat_ScrollBox")->getChildren())
            if (auto* line = dynamic_cast<engine::ui::RichText*>(child.get())) out.push_back(line);
        return out;
    }
    size_t upgrades = 0;
};

TEST_F(MainSceneListenerTest, AWinFloatsItsGainsForFourSecondsEach) {
    won(35, 120);
    ASSERT_EQ(expFloats(), std::vector<std::string>{"经验+35"});
    ASSERT_EQ(goldFloats(), std::vector<std::string>{"+120"});
    auto* gold = app.find<engine::ui::Text>("Gold_Label");
    for (engine::Node* on : {app.find("Exp_Progress"), static_cast<engine::Node*>(gold)}) {
        auto* label = dynamic_cast<engine::ui::Text*>(on->getChildren().back().get());
        EXPECT_EQ(label->getTextColor(), engine::Color4B(0, 255, 0, 255));
        EXPECT_EQ(label->getFontSize(), gold->getFontSize());
    }
    // The gold float sits just right of the gold text, the experience one over the bar.
    auto* goldFloat = gold->getChildren().back().get();
    EXPECT_GE(goldFloat->getPositionX(), gold->getContentSize().width);
    auto* bar = app.find("Exp_Progress");
    EXPECT_GE(bar->getChildren().back()->getPositionY(), bar->getContentSize().height);

    app.advance(1.0);
    won(40, 130);  // a second win while the first pair is still up
    EXPECT_EQ(expFloats(), (std::vector<std::string>{"经验+35", "经验+40"}));
    EXPECT_EQ(goldFloats(), (std::vector<std::string>{"+120", "+130"}));

    app.advance(2.5);  // 3.5 s after the first: fading, still there
    EXPECT_EQ(expFloats().size(), 2u);
    EXPECT_LT(goldFloat->getOpacity(), 255);
    app.advance(0.6);  // 4.1 s: the first pair has gone, the second stays its own 4 s
    EXPECT_EQ(expFloats(), std::vector<std::string>{"经验+40"});
    EXPECT_EQ(goldFloats(), std::vector<std::string>{"+130"});
    app.advance(1.0);
    EXPECT_TRUE(expFloats().empty());
    EXPECT_TRUE(goldFloats().empty());
}

TEST_F(MainSceneListenerTest, ChatTickerShowsALineAtMostEveryFiveSeconds) {
    chatArrives("路人甲", "大家好");
    auto lines = tickerLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& elements = lines[0]->getElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].text, "路人甲: ");
    EXPECT_EQ(elements[0].color, engine::Color3B(255, 0, 0));
    EXPECT_EQ(elements[0].fontSize, 20);
    EXPECT_EQ(elements[1].text, "大家好");
    EXPECT_EQ(elements[1].fontSize, 20);
    // It comes in at the right edge of the box, at its top.
    engine::Node* box = app.find("Chat_ScrollBox");
    EXPECT_EQ(lines[0]->getPosition(),
              engine::Vec2(box->getContentSize().width, box->getContentSize().height));

    app.advance(4.0);
    chatArrives("路人乙", "四秒后");
    EXPECT_EQ(tickerLines().size(), 1u);
    app.advance(1.0);  // five seconds after the one handled
    chatArrives("路人丙", "五秒后");
    ASSERT_EQ(tickerLines().size(), 2u);
    EXPECT_EQ(tickerLines()[1]->getElements()[1].text, "五秒后");
}

TEST_F(MainSceneListenerTest, TheTickerTellsASystemMessageInWordsNotInItsCode) {
    chatArrives("甲", "3|甲|9", 3);
    auto lines = tickerLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->getElements().size(), 2u);
    EXPECT_EQ(lines[0]->getElements()[0].text, "系统: ");
    EXPECT_EQ(lines[0]->getElements()[1].text, "祝贺甲将至尊VIP提升到9级，拥有更多的尊贵特权");
    EXPECT_EQ(lines[0]->getContentSize().height, 30);
}

TEST_F(MainSceneListenerTest, ATickerLineCrossesAtAHundredPointsASecond) {
    chatArrives("甲", "一条消息");
    auto* line = tickerLines().at(0);
    const float width = line->getContentSize().width;
    const float boxWidth = app.find("Chat_ScrollBox")->getContentSize().width;
    const double crossing = (width + boxWidth) / 100.0;
    const float startX = line->getPositionX();
    app.advance(1.0);
    EXPECT_NEAR(line->getPositionX(), startX - 100, 4);
    app.advance(crossing - 1.0 - 0.1);
    EXPECT_EQ(tickerLines().size(), 1u);
    app.advance(0.2);
    EXPECT_TRUE(tickerLines().empty());
}

TEST_F(MainSceneListenerTest, NoLineWithoutAMessageButTheWaitStartsAgain) {
    chatArrives("系统", "类型为零", 0);
    EXPECT_TRUE(tickerLines().empty());
    app.advance(3.0);
    chatArrives("玩家", "三秒后");
    EXPECT_TRUE(tickerLines().empty());
    app.advance(2.0);
    chatArrives("玩家", "五秒后");
    EXPECT_EQ(tickerLines().size(), 1u);
}

TEST_F(MainSceneListenerTest, ANameIsShownAsItIsNeverAsMarkup) {
    chatArrives("{t=[假],c=[5]}%s%n", "{o=[红]}");
    auto lines = tickerLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->getElements().size(), 2u);
    EXPECT_EQ(lines[0]->getElements()[0].text, "{t=[假],c=[5]}%s%n: ");
    EXPECT_EQ(lines[0]->getElements()[1].text, "{o=[红]}");
}

TEST_F(MainSceneListenerTest, OpenFamilyRefreshesAnOpenFamilyScreenOnce) {
    auto directory = engine::Node::create();
    hub->addChild(directory);
    hub->familyListLayer = directory.get();

    // No family screen open: nothing to refresh (the screen itself is not in the client yet).
    dispatch("Open_Family");
    EXPECT_FALSE(hub->familyListLayer);
    EXPECT_EQ(upgrades, 0u);

    auto mine = engine::Node::create();
    hub->addChild(mine);
    hub->familyMineLayer = mine.get();
    const size_t children = hub->getChildrenCount();
    dispatch("Open_Family");
    EXPECT_EQ(upgrades, 1u);
    EXPECT_EQ(hub->getChildrenCount(), children);
    EXPECT_EQ(hub->familyMineLayer.get(), mine.get());

    dispatch("RemoveFamilyMineLayer");
    EXPECT_FALSE(hub->familyMineLayer);
    dispatch("Open_Family");
    EXPECT_EQ(upgrades, 1u);

    hub->familyListLayer = directory.get();
    dispatch("RemoveFamilyListLayer");
    EXPECT_FALSE(hub->familyListLayer);
}

TEST_F(MainSceneListenerTest, AFamilyScreenThatClosedLeavesItsSlotEmpty) {
    auto mine = engine::Node::create();
    hub->addChild(mine);
    hub->familyMineLayer = mine.get();
    mine->removeFromParent();
    mine.reset();
    app.step();
    EXPECT_FALSE(hub->familyMineLayer);
    dispatch("Open_Family");  // nothing to refresh, nothing freed touched
    EXPECT_EQ(upgrades, 0u);
}

TEST_F(MainSceneListenerTest, NoFamilyOpensOneDirectoryAndAsksForItsList) {
    auto directories = [this] {
        size_t n = 0;
        for (const auto& child : hub->getChildren())
            if (dynamic_cast<mora::Family_List_AllLayer*>(child.get())) ++n;
        return n;
    };
    server.clearRequests();
    dispatch("Have_Not_Join_Family");
    EXPECT_EQ(server.requestsOf("getAllFamilyInfo").size(), 1u);
    EXPECT_EQ(directories(), 1u);
    EXPECT_TRUE(hub->familyListLayer);
    // A second answer while it is open asks for a fresh list and opens no second one.
    dispatch("Have_Not_Join_Family");
    EXPECT_EQ(server.requestsOf("getAllFamilyInfo").size(), 2u);
    EXPECT_EQ(directories(), 1u);
}

}  // namespace

// A game link that came back after a drop is not admitted by the game server, which refuses
// every request on it: that refusal, and no other, sends the player to log in again.
TEST_F(MainSceneListenerTest, ARefusalAsNotEnteredSendsThePlayerToLogInAgain) {
    for (const char* code : {"10001", "3001", "3066"}) {
        mora::GlobalData::getInstance()->setMessage("Error_Info", code);
        dispatch("Error_Info");
        app.step();
        EXPECT_EQ(app.scene(), hub.get()) << code;
    }
    mora::GlobalData::getInstance()->setMessage("Error_Info", "3026");
    dispatch("Error_Info");
    app.step();
    EXPECT_TRUE(dynamic_cast<mora::LoginScene*>(app.scene()));
    // The store the hub read is gone with it.
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getGold(), 0);
}
