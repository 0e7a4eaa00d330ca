// The achievement screen and the discount shop: rows by state, the claim throttle on the
// device clock, the award cells, the two offer panels, purchases and the tab handover.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/game/gift/test/GiftFixture.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::GiftAchieveLayer;
using mora::GiftPurchaseLayer;
using mora::test::Json;

// Drives both gift screens by taps and scripted answers, then reads the visible nodes, the toasts
// and the sent requests. The static helpers look names up beneath a given node, because the same
// names repeat in each row and panel.
class GiftScreensTest : public mora::test::GiftFixture {
protected:
    // The clock starts on half a second so that the throttle test can tell whole-second counting
    // from real elapsed time.
    void SetUp() override {
        enterHub({{"newAchieve", 1}});
        app.setEpoch(1800000000.5);
    }
    GiftAchieveLayer* openWithRows(const Json& rowList) {
        GiftAchieveLayer* screen = openAchievements();
        EXPECT_TRUE(screen);
        achievesArrive(rowList);
        return screen;
    }
    // One row for each state, in this order: 1 can be claimed, 0 is not reached yet, 2 is already
    // claimed. Tests rely on these positions when they tap rows()[0] or rows()[1].
    static Json claimable() {
        return Json::array(
            {row(201, 2, 1, 10, "2|20000,1020|5"), row(101, 1, 0, 1, "1|50"), row(0, 7, 2, 0, "")});
    }
    // A missing node fails the test and also reads as hidden, so an EXPECT_FALSE on the result
    // cannot pass unnoticed for a misspelt name.
    static bool shown(engine::Node* under, const std::string& name) {
        auto* node = under->findDeep(name);
        EXPECT_TRUE(node) << name;
        return node && node->isVisible();
    }
    static std::string textIn(engine::Node* under, const std::string& name) {
        auto* t = under->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // Cells come in the order of the award text. They belong to the row, so the pointers last no
    // longer than it does.
    static std::vector<engine::Node*> cells(engine::Node* rowNode) {
        std::vector<engine::Node*> out;
        for (const auto& c : rowNode->findDeep<engine::ui::ListView>("Item_ListView")->getItems())
            out.push_back(c.get());
        return out;
    }
    // An empty string stands for both a missing and a hidden sprite, which lets a test check "no
    // frame" with one comparison.
    static std::string frameOf(engine::Node* cell, const std::string& name) {
        auto* sprite = cell->findDeep<engine::Sprite>(name);
        return sprite && sprite->isVisible() ? sprite->getDisplayFrameName() : "";
    }
    void tapNode(engine::Node* node) {
        app.touchAt(engine::test::TestApp::centreOf(node));
        app.step();
    }
    // The shop is reached through the achievement screen's tab, so each use also sends one
    // getFinishAwardState. The offers are delivered only once the shop is open and can hear them.
    GiftPurchaseLayer* openShop(const Json& offers) {
        openWithRows(claimable());
        EXPECT_TRUE(app.tap("Purchase_Button"));
        app.step();
        GiftPurchaseLayer* shop = hubChild<GiftPurchaseLayer>();
        EXPECT_TRUE(shop);
        offersArrive(offers);
        return shop;
    }
    static size_t offersIn(const std::string& panel, engine::Node* shop) {
        return shop->findDeep(panel)->getChildren().size();
    }
};

// Opening the screen sends the request but draws nothing until the answer comes; after that, the
// state of a row decides which of its two buttons is visible and what it says.
TEST_F(GiftScreensTest, TheGiftButtonAsksForTheStatesAndRowsShowTheirStates) {
    GiftAchieveLayer* screen = openAchievements();
    ASSERT_TRUE(screen);
    EXPECT_EQ(sent("getFinishAwardState"), 1u);
    EXPECT_TRUE(rows().empty()) << "nothing before the first answer";
    achievesArrive(claimable());
    auto list = rows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(textIn(list[0], "Title_Label"), "玩家等级达到10级");
    EXPECT_TRUE(shown(list[0], "Get_Button"));
    EXPECT_FALSE(shown(list[0], "CannotGet_Button"));
    for (size_t i : {1u, 2u}) {
        EXPECT_FALSE(shown(list[i], "Get_Button")) << i;
        EXPECT_TRUE(shown(list[i], "CannotGet_Button")) << i;
    }
    EXPECT_EQ(textIn(list[1], "Button_Title"), "未达成");
    EXPECT_EQ(textIn(list[2], "Button_Title"), "已领取");

    tapIn(list[1], "CannotGet_Button");
    tapIn(list[2], "CannotGet_Button");
    // Two refusals straight after each other both give a toast, so a refusal does not start the
    // wait that a sent claim starts. Neither sends a claim.
    EXPECT_EQ(toasts(), (StrList{"还未达成，要努力哦亲", "该类成就已全部领取"}));
    EXPECT_EQ(sent("getFinishAward"), 0u);
}

// Five rewards in one row cover gems, gold, two tools of different quality and a tools id without
// a table row.
TEST_F(GiftScreensTest, AwardCellsAreFramedByRewardIdAndToolsCellsOpenTheCard) {
    GiftAchieveLayer* screen =
        openWithRows(Json::array({row(301, 3, 0, 1000, "1|50,2|100,1020|3,1035|1,4242|7")}));
    auto c = cells(rows().at(0));
    ASSERT_EQ(c.size(), 5u);
    // Ids 1 and 2 have fixed frames, 05 and 04, while tools take theirs from their quality: 1020
    // gets 02 and 1035 gets 05.
    EXPECT_EQ(frameOf(c[0], "Color_Sprite"), "05.png");
    EXPECT_EQ(frameOf(c[1], "Color_Sprite"), "04.png");
    EXPECT_EQ(frameOf(c[2], "Color_Sprite"), "02.png");
    EXPECT_EQ(frameOf(c[3], "Color_Sprite"), "05.png");
    EXPECT_EQ(frameOf(c[4], "Color_Sprite"), "") << "a tools id without a row has no frame";
    EXPECT_EQ(frameOf(c[4], "Tools_Sprite"), "4242.png");
    EXPECT_EQ(textIn(c[4], "Number_Label"), "7");
    // The glow is a child added to the icon, so the icon's child count tells whether there is one.
    // The frame alone does not decide this: here only the quality 5 tool is checked to glow.
    auto glows = [](engine::Node* cell) {
        return cell->findDeep<engine::Sprite>("Tools_Sprite")->getChildren().size();
    };
    EXPECT_EQ(glows(c[3]), 1u) << "quality 5 glows";
    EXPECT_EQ(glows(c[2]), 0u);

    tapNode(c[0]);
    tapNode(c[4]);
    // Checked before the next tap, since one open card would hide whether the first two taps had
    // opened something.
    EXPECT_FALSE(engine::test::childOf<mora::ToolsTipsLayer>(screen)) << "gems and unknown tools";
    tapNode(c[2]);
    EXPECT_TRUE(engine::test::childOf<mora::ToolsTipsLayer>(screen));
}

// Follows one claim through the wait, a retry without an answer, and the answer that ends the wait
// early.
TEST_F(GiftScreensTest, ClaimsAreThrottledOnWholeSecondsUntilTheRowsAreRebuilt) {
    openWithRows(claimable());
    tapIn(rows()[0], "Get_Button");
    ASSERT_EQ(sent("getFinishAward"), 1u);
    EXPECT_EQ(server.lastRequest("getFinishAward")->args.at("achieveId"), 201);

    // 3 whole seconds later (1800000003.9 - 1800000000.5 reads 3): silent, the refusal too.
    app.setEpoch(1800000003.9);
    tapIn(rows()[0], "Get_Button");
    tapIn(rows()[1], "CannotGet_Button");
    EXPECT_EQ(sent("getFinishAward"), 1u);
    // The tap on the unreached row gives no toast either, so the wait is checked before the state
    // of the row.
    EXPECT_TRUE(toasts().empty());
    // Only 3.5 real seconds have passed since the first claim, but the whole seconds read 4 apart,
    // and that is enough.
    app.setEpoch(1800000004.0);
    tapIn(rows()[0], "Get_Button");
    EXPECT_EQ(sent("getFinishAward"), 2u) << "4 whole seconds on, even without an answer";

    // The answer: credited, the states asked again, and the rebuilt rows allow a claim at once.
    claimArrives("2|20000,1020|5");
    // The first request came from opening the screen, the second from the claim's answer.
    EXPECT_EQ(sent("getFinishAwardState"), 2u);
    achievesArrive(Json::array({row(202, 2, 1, 20, "2|50000"), row(101, 1, 0, 1, "1|50")}));
    // The clock has not been moved since the last claim, so this one can only go through because
    // the rebuilt rows cleared the wait. The id sent is that of the new first row, 202.
    tapIn(rows()[0], "Get_Button");
    EXPECT_EQ(sent("getFinishAward"), 3u);
    EXPECT_EQ(server.lastRequest("getFinishAward")->args.at("achieveId"), 202);
}

// Starts with a single offer, which must leave the right panel empty, then sends three to the same
// open shop.
TEST_F(GiftScreensTest, OneOfferFillsTheLeftPanelAndThreeShowTheFirstTwo) {
    GiftPurchaseLayer* shop = openShop(Json::array({offer(4, 3, 1)}));
    EXPECT_EQ(sent("openDiscountShop"), 1u);
    EXPECT_EQ(offersIn("Left_Panel", shop), 1u);
    EXPECT_EQ(offersIn("Right_Panel", shop), 0u);
    engine::Node* left = shop->findDeep("Left_Panel");
    EXPECT_EQ(textIn(left, "Name_Label"), "特惠4");
    // The number shown is what is left to buy: limit 3 less 1 bought.
    EXPECT_EQ(textIn(left, "Number_Label"), "限购数量 X2");
    EXPECT_EQ(textIn(left, "Original_Price"), "40");
    EXPECT_EQ(textIn(left, "Current_Price"), "20");
    EXPECT_EQ(frameOf(left, "Tools_Sprite"), "1020.png");
    EXPECT_EQ(frameOf(left, "Color_Sprite"), "02.png");
    tapIn(left, "Item_Button");
    EXPECT_TRUE(engine::test::childOf<mora::ToolsTipsLayer>(shop));

    offersArrive(Json::array({offer(1, 3, 0), offer(2, 1, 0, 1035), offer(3, 1, 0)}));
    // The left panel still holds one child after the second answer, so its old offer was removed
    // before the new one was drawn. The third offer appears in neither panel.
    EXPECT_EQ(offersIn("Left_Panel", shop), 1u);
    EXPECT_EQ(offersIn("Right_Panel", shop), 1u);
    EXPECT_EQ(textIn(shop->findDeep("Right_Panel"), "Name_Label"), "特惠2");
    EXPECT_EQ(shop->findDeep("Right_Panel")
                  ->findDeep<engine::Sprite>("Tools_Sprite")
                  ->getChildren()
                  .size(),
              1u)
        << "quality 5 glows";
}

// The left offer is sold out and must be refused without a request. The right one is bought twice,
// down to zero, with the redraw checked after each purchase.
TEST_F(GiftScreensTest, ASoldOutOfferTipsAndPurchasesRedrawEachPanelOnce) {
    GiftPurchaseLayer* shop = openShop(Json::array({offer(1, 3, 3), offer(2, 2, 0)}));
    engine::Node* left = shop->findDeep("Left_Panel");
    EXPECT_EQ(textIn(left, "Number_Label"), "限购数量 X0");
    tapIn(left, "Buy_Button");
    EXPECT_EQ(sent("buyDiscountItem"), 0u);
    EXPECT_EQ(toasts(), StrList{"已售罄，期待0点刷新"});

    const std::string stone = mora::GlobalData::getInstance()->getToolsItemInXml(1020)->getName();
    for (int bought = 1; bought <= 2; ++bought) {
        tapIn(shop->findDeep("Right_Panel"), "Buy_Button");
        EXPECT_EQ(sent("buyDiscountItem"), static_cast<size_t>(bought));
        EXPECT_EQ(server.lastRequest("buyDiscountItem")->args.at("discountId"), 2);
        // Read after the tap and before the answer, so the difference below counts only the
        // request that the purchase answer causes.
        const size_t opened = sent("openDiscountShop");
        // The quantity merged into the bag is the new total, 1 and then 2, while the message
        // announces the single piece just bought.
        apply(Json::array(
                  {change("toolsMerge", Json::array({{{"toolsId", 1020}, {"quantity", bought}}}))}),
              Json::array({mora::test::FakeServer::event("Buy_DiscountItem"),
                           mora::test::FakeServer::event("Get_Item_Msg", "1#1020|1")}));
        app.step();
        EXPECT_EQ(sent("openDiscountShop"), opened + 1);
        offersArrive(Json::array({offer(1, 3, 3), offer(2, 2, bought)}));
        // One child in each panel after a repeated answer shows that redrawing replaces the offers
        // and does not stack them.
        EXPECT_EQ(offersIn("Left_Panel", shop), 1u);
        EXPECT_EQ(offersIn("Right_Panel", shop), 1u);
        EXPECT_EQ(textIn(shop->findDeep("Right_Panel"), "Number_Label"),
                  "限购数量 X" + std::to_string(2 - bought));
    }
    const auto shownToasts = mora::test::shownToasts();
    // One sold-out toast and two purchase toasts; index 1 is therefore the first purchase.
    ASSERT_EQ(shownToasts.size(), 3u);
    EXPECT_EQ(shownToasts[1].text(), "购买成功，获得" + stone + "*1");
    EXPECT_EQ(shownToasts[1].runs.at(1).text, stone) << "the name is a run of its own";
}

// Goes back and forth between the two tabs and makes sure the screen left behind is gone together
// with its listeners; one left over would react twice to each answer.
TEST_F(GiftScreensTest, SwitchingTwiceLeavesOneScreenWithOneSetOfListeners) {
    openWithRows(claimable());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(app.tap("Purchase_Button"));
        app.step();
        EXPECT_FALSE(hubChild<GiftAchieveLayer>());
        EXPECT_TRUE(hubChild<GiftPurchaseLayer>());
        ASSERT_TRUE(app.tap("Achieve_Button"));
        app.step();
        EXPECT_FALSE(hubChild<GiftPurchaseLayer>());
        EXPECT_TRUE(hubChild<GiftAchieveLayer>());
    }
    EXPECT_EQ(sent("openDiscountShop"), 2u);
    // One request from the first opening and one from each of the two returns.
    EXPECT_EQ(sent("getFinishAwardState"), 3u);
    // The open screen's alone: the handler hears none of these.
    EXPECT_EQ(listeners("Update_AchieveList"), 1u);
    EXPECT_EQ(listeners("Get_Award"), 1u);
    EXPECT_EQ(listeners("Update_DiscountList"), 0u);
    EXPECT_EQ(listeners("Buy_DiscountItem"), 0u);
    tapIn(hubChild<GiftAchieveLayer>(), "Close_Button");
    EXPECT_FALSE(hubChild<GiftAchieveLayer>());
    // Closing takes the last listener of both events with it.
    EXPECT_EQ(listeners("Update_AchieveList"), 0u);
    EXPECT_EQ(listeners("Get_Award"), 0u);
}

}  // namespace
