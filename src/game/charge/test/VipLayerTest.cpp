// The VIP screen: drawn only once the gift states arrive, its level list with the marked
// button and the badges, a level above the role's, and a purchase's answer.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/VipLayer.h"
#include "src/game/charge/test/ChargeFixture.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsGetPreviewLayer.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::VipLayer;
using mora::test::Json;

// The helpers look the widgets up afresh on each call, since a redraw replaces the level buttons
// and privilege lines.
class VipLayerTest : public mora::test::ChargeFixture {
protected:
    // Brings the screen to its drawn state: opening it only sends the request, and vipArrives then
    // plays the answer. bought lists levels, not item ids. The request log is cleared after the
    // hub is entered, so that just the screen's own request is counted.
    VipLayer* openVip(int vip, const Json& bought) {
        enterWith({{"vip", vip}, {"vipExp", 120}, {"gem", 600}});
        server.clearRequests();
        VipLayer* screen = open<VipLayer>("VIP_Button");
        EXPECT_EQ(server.requestsOf("getVipItemList").size(), 1u);
        vipArrives(bought);
        return screen;
    }
    // The index is the level. The pointers last until the next "Update_Vip" or successful
    // "Get_Item" rebuilds the list, so fetch them again after either.
    std::vector<engine::ui::Button*> levels(VipLayer* screen) const {
        std::vector<engine::ui::Button*> out;
        auto* list = dynamic_cast<engine::ui::ListView*>(screen->findDeep("Vip_ListView"));
        for (size_t i = 0; i < list->getItems().size(); ++i)
            out.push_back(dynamic_cast<engine::ui::Button*>(list->getItems()[i].get()));
        return out;
    }
    // Bought and unreached levels have no badge node at all, and buildLevels creates the others
    // hidden; a badge therefore counts only when it exists and is visible.
    static bool badged(engine::Node* button) {
        engine::Node* badge = button->getChildByName("Tips_Effect");
        return badge && badge->isVisible();
    }
    static std::string text(VipLayer* screen, const std::string& name) {
        return dynamic_cast<engine::ui::Text*>(screen->findDeep(name))->getString();
    }
    static size_t privilegeLines(VipLayer* screen) {
        auto* list = dynamic_cast<engine::ui::ListView*>(screen->findDeep("Privilege_ListView"));
        return list->getItems().size();
    }
    // Lists the item ids in the order they were sent, so an empty result means that no request
    // left the client.
    std::vector<int> giftsBought() const {
        std::vector<int> out;
        for (const auto& r : server.requestsOf("buyVipItem")) out.push_back(r.args.at("itemId"));
        return out;
    }
    // Taps by position because buildLevels gives the level buttons no name to search for.
    void tapLevel(VipLayer* screen, int level) {
        app.touchAt(engine::test::TestApp::centreOf(levels(screen)[static_cast<size_t>(level)]));
        app.step();
    }
    // The search starts at the gift panel, as it does where the screen binds these buttons.
    void tapGift(VipLayer* screen, const std::string& button) {
        ASSERT_TRUE(app.tapIn(screen->findDeep("Panel_Gift"), button));
        app.step();
    }
};

TEST_F(VipLayerTest, NothingIsDrawnBeforeTheGiftStatesAndEachArrivalDrawsItAllOnce) {
    enterWith({{"vip", 1}, {"vipExp", 120}, {"gem", 600}});
    VipLayer* screen = open<VipLayer>("VIP_Button");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(levels(screen).empty());
    EXPECT_EQ(text(screen, "Exp_Label"), "0/0") << "the bare layout";
    EXPECT_EQ(text(screen, "PrevValue_Label"), "");

    // The second round shows that a redraw replaces the list: if the buttons were appended, there
    // would be 22 of them.
    for (int arrival = 0; arrival < 2; ++arrival) {
        vipArrives(Json::array({0}));
        EXPECT_EQ(levels(screen).size(), 11u) << "one button a level";
        // Points above the maximum are shown as they are, not cut down to 100.
        EXPECT_EQ(text(screen, "Exp_Label"), "120/100");
        EXPECT_EQ(text(screen, "Gem_Label"), "600");
        // The label is child 0 because buildLevels adds it before any badge.
        EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(levels(screen)[3]->getChildren()[0].get())
                      ->getString(),
                  "vip3");
    }
    // Level 1 is shown: its four privileges and its gift, not bought yet.
    EXPECT_EQ(privilegeLines(screen), 4u);
    EXPECT_EQ(text(screen, "PrevValue_Label"), "原价: 元宝300");
    EXPECT_EQ(text(screen, "CurValue_Label"), "折扣价: 元宝150");
    EXPECT_EQ(text(screen, "Buy_Title"), "仅购买一次");
    EXPECT_FALSE(screen->findDeep("HadBuy_Sprite")->isVisible());
}

// The first half is the lowest case, where a role at level 0 already qualifies for the gift of
// level 0. The second has gaps: at level 3 with gifts 0 and 2 bought, the badges belong on 1 and
// 3, and level 4 is out of reach.
TEST_F(VipLayerTest, TheOwnLevelIsMarkedAndTheUnboughtGiftsUpToItBadged) {
    VipLayer* screen = openVip(0, Json::array());
    auto buttons = levels(screen);
    ASSERT_EQ(buttons.size(), 11u);
    EXPECT_FLOAT_EQ(buttons[0]->getAnchorPoint().x, 0.4f);
    EXPECT_FLOAT_EQ(buttons[1]->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(badged(buttons[0]));
    EXPECT_FALSE(badged(buttons[1])) << "above the role's level";

    screen->close();
    screen = openVip(3, Json::array({0, 2}));
    // Fetched again because the earlier pointers belong to the screen just closed.
    buttons = levels(screen);
    EXPECT_EQ(std::vector<bool>({badged(buttons[0]), badged(buttons[1]), badged(buttons[2]),
                                 badged(buttons[3]), badged(buttons[4])}),
              std::vector<bool>({false, true, false, true, false}));
    // A tap moves the mark without a rebuild: level 1 shifts to 0.4 and the role's own level 3
    // returns to 0.5.
    tapLevel(screen, 1);
    EXPECT_FLOAT_EQ(levels(screen)[1]->getAnchorPoint().x, 0.4f);
    EXPECT_FLOAT_EQ(levels(screen)[3]->getAnchorPoint().x, 0.5f);
}

// The two refusals happen in different places. Above the role's level the client stops the
// purchase with a toast and sends nothing; for a gift already bought it sends the request all the
// same.
TEST_F(VipLayerTest, ALevelAboveTheRolesShowsItsGiftButRefusesItsPurchase) {
    VipLayer* screen = openVip(1, Json::array({1}));
    tapLevel(screen, 4);
    EXPECT_EQ(privilegeLines(screen), 4u);
    EXPECT_EQ(text(screen, "CurValue_Label"), "折扣价: 元宝450");
    EXPECT_EQ(text(screen, "Buy_Title"), "vip等级未达到vip4");
    EXPECT_FALSE(screen->findDeep("HadBuy_Sprite")->isVisible());
    tapGift(screen, "Buy_Button");
    EXPECT_TRUE(giftsBought().empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{"vip等级未达到vip4"});

    // The role's own level: bought, yet the button still asks; the server refuses.
    tapLevel(screen, 1);
    EXPECT_FALSE(screen->findDeep("Buy_Title")->isVisible());
    EXPECT_TRUE(screen->findDeep("HadBuy_Sprite")->isVisible());
    tapGift(screen, "Buy_Button");
    // 1101 is the item id in the row of level 1; the request carries that id and not the level.
    EXPECT_EQ(giftsBought(), std::vector<int>{1101});

    tapGift(screen, "Contents_Button");
    // The preview is a child of the VIP screen itself, while obtained items are shown on the hub.
    EXPECT_TRUE(engine::test::childOf<mora::ToolsGetPreviewLayer>(screen));
}

TEST_F(VipLayerTest, APurchaseShowsTheItemsOnTheHubAndRedrawsTheGiftAndTheList) {
    VipLayer* screen = openVip(2, Json::array({0}));
    tapLevel(screen, 1);
    // Carries no item, so showGetItemOn reports failure and onGetItem returns before it redraws
    // anything.
    itemsArrive("1#");
    EXPECT_FALSE(hubChild<mora::ToolsGetLayer>()) << "too short";

    // The answer: the gift of level 1 bought, then "Get_Item".
    apply(Json::array({change("vipBought", Json::array({0, 1}))}),
          Json::array({mora::test::FakeServer::event("Get_Item", "1#1101|1")}));
    app.step();
    EXPECT_TRUE(hubChild<mora::ToolsGetLayer>());
    // Level 1 is still the one shown, so its gift turns to bought even though the mark has gone
    // back to level 2.
    EXPECT_TRUE(screen->findDeep("HadBuy_Sprite")->isVisible());
    auto buttons = levels(screen);
    EXPECT_FALSE(badged(buttons[1]));
    EXPECT_TRUE(badged(buttons[2]));
    EXPECT_FLOAT_EQ(buttons[2]->getAnchorPoint().x, 0.4f) << "the own level is marked again";
    EXPECT_FLOAT_EQ(buttons[1]->getAnchorPoint().x, 0.5f);
}

// The listener stays registered through both hand-overs, so the zero after the loop covers the two
// buttons together; only Back raises the count.
TEST_F(VipLayerTest, BackTellsTheHubAndTheRechargeButtonsHandOver) {
    VipLayer* screen = openVip(0, Json::array());
    int tips = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    auto handle =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++tips; });
    for (const char* button : {"Charge_Button", "GoCharge_Button"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(app.tapIn(screen, button));
        app.step();
        EXPECT_FALSE(hubChild<VipLayer>());
        auto* charge = hubChild<mora::ChargeLayer>();
        ASSERT_TRUE(charge);
        charge->close();
        app.step();
        // Reopens the screen and delivers the gift states, so the next round, and the Back tap
        // after the loop, start from a drawn screen.
        screen = open<VipLayer>("VIP_Button");
        vipArrives(Json::array());
    }
    EXPECT_EQ(tips, 0);
    ASSERT_TRUE(app.tapIn(screen, "Back_Button"));
    app.step();
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(events.customListenerCount("Get_Item"), 0u);
    EXPECT_EQ(events.customListenerCount("Update_Vip"), 0u);
    // Removed by hand because the listener refers to the local tips, which ends with the test.
    events.removeListener(handle);
}

}  // namespace
