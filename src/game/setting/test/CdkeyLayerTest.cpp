// The gift-code panel over the settings screen: what goes to the server at each press, and
// the "Get_Item" listener it holds while it is open.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/TextField.h"
#include "src/ListenerList.h"
#include "src/game/setting/CdkeyLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::FakeServer;
using mora::test::HubFixture;

// The panel with the items-obtained panel's place taken by a record of what it was given.
class RecordingCdkeyLayer : public mora::CdkeyLayer {
public:
    static engine::RefPtr<RecordingCdkeyLayer> make() {
        engine::RefPtr<RecordingCdkeyLayer> layer(new RecordingCdkeyLayer());
        layer->createLayerMenu();
        return layer;
    }
    std::vector<std::pair<engine::Node*, std::string>> shown;

protected:
    void showItems(engine::Node* screen, const std::string& award) override {
        shown.emplace_back(screen, award);
    }
};

class CdkeyLayerTest : public HubFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
        screen = mora::SettingLayer::create();
        hub->addChild(screen);
        panel = RecordingCdkeyLayer::make();
        screen->addChild(panel);
    }

    void type(const std::string& code) {
        panel->findDeep<engine::ui::TextField>("Input_TextBox")->setString(code);
    }
    std::string typed() const {
        return panel->findDeep<engine::ui::TextField>("Input_TextBox")->getString();
    }
    void tapIn(engine::Node* layer, const std::string& widget) {
        engine::Node* node = layer->findDeep(widget);
        ASSERT_TRUE(node) << widget;
        app.touchAt(engine::test::TestApp::centreOf(node));
        app.step();
    }
    std::vector<std::string> codesSent() const {
        std::vector<std::string> out;
        for (const auto& r : server.requestsOf("getAwardCdk")) out.push_back(r.args.at("code"));
        return out;
    }
    // An answer carrying "Get_Item", as a gift code, a tools use or a VIP gift brings it.
    void itemsArrive(const std::string& award) {
        apply(mora::test::Json::array(),
              mora::test::Json::array({FakeServer::event("Get_Item", award)}));
    }

    engine::RefPtr<mora::SettingLayer> screen;
    engine::RefPtr<RecordingCdkeyLayer> panel;
};

TEST_F(CdkeyLayerTest, EveryPressSendsTheCodeAsTypedAndAnEmptyFieldSendsNothing) {
    tapIn(panel.get(), "Exchange_Button");
    EXPECT_TRUE(codesSent().empty());
    EXPECT_TRUE(toasts().empty());

    for (const std::string code : {"MORA2024", "   ", " A b "}) {
        server.clearRequests();
        type(code);
        tapIn(panel.get(), "Exchange_Button");
        tapIn(panel.get(), "Exchange_Button");
        EXPECT_EQ(codesSent(), (std::vector<std::string>{code, code}));
        EXPECT_EQ(panel->getParent(), screen.get());
        EXPECT_EQ(typed(), code);
    }
}

TEST_F(CdkeyLayerTest, AnyAwardOfFiveBytesOrMoreGoesUpOnTheSettingsScreen) {
    type("MORA2024");
    itemsArrive("4#1|288");
    itemsArrive("4#1|");
    itemsArrive("");
    // Whichever request it answers: a tools use brings its own "Get_Item".
    itemsArrive("1#1020|5,4#2|100");
    ASSERT_EQ(panel->shown.size(), 2u);
    EXPECT_EQ(panel->shown[0],
              std::make_pair(static_cast<engine::Node*>(screen.get()), std::string("4#1|288")));
    EXPECT_EQ(panel->shown[1].second, "1#1020|5,4#2|100");
    EXPECT_EQ(typed(), "MORA2024");
}

TEST_F(CdkeyLayerTest, AnotherOwnerGoingLeavesThePanelListeningAndClearTakesOnlyItsOwn) {
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const size_t before = events.customListenerCount("Get_Item");
    {
        // A tools card opened over the items: it hears "Get_Item" too, and closes.
        mora::ListenerList card;
        card.add("Get_Item", [] {});
        itemsArrive("4#1|288");
    }
    itemsArrive("4#2|1000");
    EXPECT_EQ(panel->shown.size(), 2u);

    mora::ListenerList other;
    other.add("Get_Item", [] {});
    panel->clear();
    app.step();
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(events.customListenerCount("Get_Item"), before);
    itemsArrive("4#1|288");
    EXPECT_EQ(panel->shown.size(), 2u);
}

TEST_F(CdkeyLayerTest, CloseIsClear) {
    tapIn(panel.get(), "Close_Button");
    EXPECT_EQ(panel->getParent(), nullptr);
    itemsArrive("4#1|288");
    EXPECT_TRUE(panel->shown.empty());
    EXPECT_EQ(screen->getParent(), hub.get());
}

}  // namespace
