// The purchase popup over the mall: the stepper and its cap, what a purchase that went through
// does to the purchases left, which popup an answer reaches, and the detail popup.
#include <gtest/gtest.h>

#include "src/game/shop/test/MallFixture.h"
#include "src/tips/ErrorInfo.h"

namespace {

using mora::test::FakeServer;
using mora::test::Json;

// Stones at 7 gems, 20 a day, under a name and quality of the mall's own; the second
// item's price times two leaves 32 bits.
class BuyItemLayerTest : public mora::test::MallFixture {
protected:
    // The table is written before openMall, which calls build(). Item 1020 gets a name and a
    // quality unlike those of its tools row, so a test can tell which source a popup draws from.
    // No purchases left are answered here: a test that does not call left() starts from a count of
    // 0.
    void SetUp() override {
        writeTable("mall", Json::array({{{"id", 1020},
                                         {"price", 7},
                                         {"buyLimit", 20},
                                         {"name", "特价强化石"},
                                         {"quality", 4}},
                                        {{"id", 1021}, {"price", 2000000000}, {"buyLimit", 5}}}));
        ASSERT_TRUE(openMall());
    }
    // Names one item per answer. The handler merges, so calling this for 1020 and then for 1021
    // leaves both counts known.
    void left(int id, int count) {
        answerOpenShop(Json::array({{{"mallItemId", id}, {"leftNumber", count}}}));
    }
    // Taps the popup's buttons in order.
    void press(mora::BuyItemLayer* popup, std::initializer_list<const char*> buttons) {
        for (const char* name : buttons) tapIn(popup, name);
    }
    // Joins count and total, as in "2 14" for two stones at 7, so one comparison shows that both
    // labels were redrawn.
    static std::string shown(mora::BuyItemLayer* popup) {
        return textIn(popup, "Number_Label") + " " + textIn(popup, "Price_Label");
    }
    // Comparing the whole list also catches a request sent twice.
    std::vector<Json> purchases() const {
        std::vector<Json> out;
        for (const auto& r : server.requestsOf("buyItem")) out.push_back(r.args);
        return out;
    }
    static Json purchase(int id, int count) { return {{"mallItemId", id}, {"count", count}}; }
};

TEST_F(BuyItemLayerTest, ThePopupShowsTheToolsRowAndStartsAtOne) {
    // The mall's row says otherwise; the popup draws the tools row.
    left(1020, 5);
    mora::BuyItemLayer* popup = openPurchase(0);
    ASSERT_TRUE(popup);
    EXPECT_EQ(textIn(popup, "Name_Label"), "黑铁矿石");
    EXPECT_EQ(frameIn(popup, "Tools_Sprite"), "1020.png");
    EXPECT_EQ(frameIn(popup, "Color_Sprite"), "02.png");
    // The 5 is the answered count, not the mall row's buyLimit of 20.
    EXPECT_EQ(textIn(popup, "Limit_Label"), "5");
    EXPECT_EQ(shown(popup), "1 7");
    EXPECT_FALSE(childOf<mora::ItemDetailLayer>(mall.get()));
}

TEST_F(BuyItemLayerTest, TheStepperStaysBetweenOneAndWhatIsLeft) {
    // Each case starts at a count of 1 and a price of 7. With 12 left, the ten step gives 11, the
    // next single step 12, and the two after it stay there: 12 * 7 = 84. With 0 left the cap is
    // the limit of 20, so ten steps go 1, 11, 20.
    struct Case {
        int left;
        std::vector<const char*> presses;
        const char* shown;
    } cases[] = {
        {5, {"Add_Ten_Button"}, "5 35"},
        {5, {"Add_Ten_Button", "Add_Button"}, "5 35"},
        {5, {"Minus_Button"}, "1 7"},
        {5, {"Add_Button", "Add_Button", "Minus_Button"}, "2 14"},
        {12, {"Add_Ten_Button", "Add_Button", "Add_Button", "Add_Button"}, "12 84"},
        {12, {"Add_Ten_Button", "Minus_Button"}, "10 70"},
        // Nothing known for the item: the day's limit caps, and the count never reaches 0.
        {0, {"Add_Ten_Button"}, "11 77"},
        {0, {"Add_Ten_Button", "Add_Ten_Button", "Add_Button"}, "20 140"},
        {0, {"Minus_Button"}, "1 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // Set before the popup opens, because the popup reads the count once, in createLayerMenu.
        shop()->updateLeftCountById(1020, c.left);
        mora::BuyItemLayer* popup = openPurchase(0);
        ASSERT_TRUE(popup);
        EXPECT_EQ(textIn(popup, "Limit_Label"), std::to_string(c.left));
        for (const char* name : c.presses) tapIn(popup, name);
        EXPECT_EQ(shown(popup), c.shown);
        tapIn(popup, "Cancel_Button");
        EXPECT_FALSE(childOf<mora::BuyItemLayer>(mall.get()));
        app.step();
    }
    // No case taps Enter_Button, so stepping and cancelling must have sent nothing.
    EXPECT_TRUE(purchases().empty());
}

// Without a count the cap is the limit of 5, so one step reaches 2. The total of 4000000000 is
// above 2147483647, the largest signed 32-bit value.
TEST_F(BuyItemLayerTest, TheTotalIsReckonedInSixtyFourBits) {
    mora::BuyItemLayer* popup = openPurchase(1);
    press(popup, {"Add_Button"});
    EXPECT_EQ(shown(popup), "2 4000000000");
}

// Four single steps take the count from 1 to 5. Sending alone leaves the handler at 12; the answer
// makes it 12 - 5 = 7. The next popup is capped at 7, so its ten step stops there, at 7 * 7 = 49.
TEST_F(BuyItemLayerTest, APurchaseCountsTheItemDownAndTheNextPopupStartsThere) {
    left(1020, 12);
    mora::BuyItemLayer* popup = openPurchase(0);
    press(popup, {"Add_Button", "Add_Button", "Add_Button", "Add_Button", "Enter_Button"});
    EXPECT_EQ(purchases(), std::vector<Json>{purchase(1020, 5)});
    EXPECT_EQ(childOf<mora::BuyItemLayer>(mall.get()), popup) << "open until the answer";
    EXPECT_EQ(shop()->getLeftCountById(1020), 12);

    // The 465 is the 500 gems of openMall less 5 * 7. The test does this sum for the server; the
    // client shows the gem count it is given.
    answerPurchase(1020, 5, 465);
    EXPECT_EQ(shop()->getLeftCountById(1020), 7);
    EXPECT_FALSE(childOf<mora::BuyItemLayer>(mall.get()));
    EXPECT_EQ(textIn(mall.get(), "Gold_Label"), "465");

    popup = openPurchase(0);
    EXPECT_EQ(textIn(popup, "Limit_Label"), "7");
    press(popup, {"Add_Ten_Button"});
    EXPECT_EQ(shown(popup), "7 49");
}

// The label shows the handler's 0, while the countdown starts from the daily limit: 20 - 1 = 19 is
// stored.
TEST_F(BuyItemLayerTest, WithoutACountAPurchaseCountsDownFromTheLimit) {
    mora::BuyItemLayer* popup = openPurchase(0);
    EXPECT_EQ(textIn(popup, "Limit_Label"), "0");
    press(popup, {"Enter_Button"});
    EXPECT_EQ(purchases(), std::vector<Json>{purchase(1020, 1)});
    answerPurchase(1020, 1, 493);
    EXPECT_EQ(shop()->getLeftCountById(1020), 19);
}

// ErrorInfo's listener is registered here so that the refusal can show as a toast. The refusal
// raises no Buy_Item_Count, so onBought does not run: the popup stays open and the handler keeps
// 3.
TEST_F(BuyItemLayerTest, ARefusalLeavesThePopupAndTheCount) {
    mora::ErrorInfo::registerEventListener();
    left(1020, 3);
    mora::BuyItemLayer* popup = openPurchase(0);
    press(popup, {"Add_Button", "Enter_Button"});
    server.push(FakeServer::answerOf({}, {FakeServer::event("Error_Info", "3001")}));
    app.step();
    EXPECT_EQ(childOf<mora::BuyItemLayer>(mall.get()), popup);
    EXPECT_EQ(shop()->getLeftCountById(1020), 3);
    EXPECT_EQ(toasts(), std::vector<std::string>{"元宝不足"});
    // Sent again, it goes through.
    press(popup, {"Enter_Button"});
    // The stepper still stood at 2 after the refusal, so the second request asks for 2 again and 3
    // - 2 = 1 remain.
    answerPurchase(1020, 2, 486);
    EXPECT_EQ(shop()->getLeftCountById(1020), 1);
}

// The Buy_Item_Count event is pushed without an item id, so a popup can judge it just by whether
// it sent something itself. The second popup sent 1 of 5 and stores 4 for item 1021; item 1020
// keeps its 4.
TEST_F(BuyItemLayerTest, OnlyThePopupThatSentHearsThePurchase) {
    left(1020, 4);
    left(1021, 5);
    mora::BuyItemLayer* first = openPurchase(0);
    tapIn(first, "Close_Button");
    EXPECT_FALSE(childOf<mora::BuyItemLayer>(mall.get()));
    mora::BuyItemLayer* second = openPurchase(1);
    press(second, {"Enter_Button"});
    answerPurchase(1021, 1, 100);
    EXPECT_EQ(shop()->getLeftCountById(1021), 4);
    EXPECT_EQ(shop()->getLeftCountById(1020), 4);

    // A purchase answer with no popup open, or to a popup that sent nothing, changes nothing.
    answerPurchase(1020, 1, 90);
    EXPECT_EQ(shop()->getLeftCountById(1020), 4);
    // This popup has sent nothing, so its countSent_ is 0 and onBought returns before it touches
    // the handler or closes.
    mora::BuyItemLayer* idle = openPurchase(0);
    answerPurchase(1020, 1, 80);
    EXPECT_EQ(childOf<mora::BuyItemLayer>(mall.get()), idle);
    EXPECT_EQ(shop()->getLeftCountById(1020), 4);
    // The mall's own listeners stayed through all of it.
    EXPECT_EQ(textIn(mall.get(), "Gold_Label"), "80");
}

// The popup opened with a count of 0 and keeps the limit of 20 as its cap. One ten step therefore
// reaches 11 at 77 gems, although the handler holds 3 by then.
TEST_F(BuyItemLayerTest, ALateOpenShopAnswerChangesTheCountsNotTheOpenPopup) {
    mora::BuyItemLayer* popup = openPurchase(0);
    left(1020, 3);
    EXPECT_EQ(shop()->getLeftCountById(1020), 3);
    EXPECT_EQ(textIn(popup, "Limit_Label"), "0");
    press(popup, {"Add_Ten_Button"});
    EXPECT_EQ(shown(popup), "11 77");
    // Unknown ids are kept and harm nothing.
    left(424242, 9);
    EXPECT_EQ(shop()->getLeftCountById(424242), 9);
    EXPECT_EQ(shown(popup), "11 77");
}

// The detail popup draws the mall entry itself, so the name and the quality 4 written in SetUp
// appear here, where the purchase popup shows the tools row's.
TEST_F(BuyItemLayerTest, TheIconOpensTheDetailPopup) {
    mora::ItemDetailLayer* detail = openDetail(0);
    ASSERT_TRUE(detail);
    EXPECT_FALSE(childOf<mora::BuyItemLayer>(mall.get()));
    EXPECT_EQ(textIn(detail, "Name_Label"), "特价强化石");
    EXPECT_EQ(textIn(detail, "Description_Label"), "强化装备所需的材料");
    auto* description = dynamic_cast<engine::ui::Text*>(detail->findDeep("Description_Label"));
    EXPECT_EQ(description->getTextAreaSize().width, 288);
    EXPECT_EQ(description->getTextAreaSize().height, 100);
    EXPECT_EQ(frameIn(detail, "Icon_Sprite"), "1020.png");
    EXPECT_EQ(frameIn(detail, "Color_Sprite"), "04.png");
    tapIn(detail, "Close_Button");
    EXPECT_FALSE(childOf<mora::ItemDetailLayer>(mall.get()));
    // The weak pointer still holds, so closing the popup left the mall beneath it open.
    EXPECT_TRUE(mall);
}

}  // namespace
