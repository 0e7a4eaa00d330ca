// The recharge screen and the purchase start: what each tap sends on either channel, the VIP
// header in its corner cases, the price grid and its badges, and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/PurchaseStart.h"
#include "src/game/charge/VipLayer.h"
#include "src/game/charge/test/ChargeFixture.h"

namespace {

using mora::ChargeLayer;
using mora::test::Json;
using Orders = std::vector<std::pair<int, int>>;

// The helpers search below a node passed in, because every grid cell repeats the same widget names
// and a search from the screen could not tell the cells apart.
class ChargeLayerTest : public mora::test::ChargeFixture {
protected:
    ChargeLayer* openCharge() {
        // The hub shows the recharge button once the first charge is over.
        return open<ChargeLayer>("Charge_Button");
    }
    // Returns the cells in the order they were added to the panel, which the tests use as the tier
    // index: cell 1 is code 102 in the shipped table, wherever it stands on screen.
    std::vector<engine::Node*> cells(ChargeLayer* screen) const {
        std::vector<engine::Node*> out;
        for (const auto& child : screen->findDeep("Panel_Charge")->getChildren())
            out.push_back(child.get());
        return out;
    }
    // A failed assertion here leaves only this helper; the test calling it goes on.
    void buy(engine::Node* cell) {
        ASSERT_TRUE(app.tapIn(cell, "Buy_Button"));
        app.step();
    }
    template <class T>
    std::string textOf(engine::Node* under, const std::string& name) const {
        // The cast fails for a missing widget and for one of another class alike. Both are
        // reported by name, and the empty string lets the remaining checks run.
        auto* t = dynamic_cast<T*>(under->findDeep(name));
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    float bar(engine::Node* under) const {
        return dynamic_cast<engine::ui::LoadingBar*>(under->findDeep("Exp_Progress"))->getPercent();
    }
};

// Each order is a pair of charge code and money, so the shipped table is expected to hold 101 at
// 6, 102 at 30 and 105 at 328.
TEST_F(ChargeLayerTest, EveryTapStartsAPurchaseOnEitherChannel) {
    enterWith({{"chargeDouble", 0}});
    ChargeLayer* screen = openCharge();
    ASSERT_TRUE(screen);
    const auto grid = cells(screen);
    ASSERT_EQ(grid.size(), 7u);
    // No waiting state: a second tap is a second order.
    buy(grid[1]);
    buy(grid[1]);
    buy(grid[4]);
    EXPECT_EQ(ordersSent(), (Orders{{102, 30}, {102, 30}, {105, 328}}));
    // The store remembers the last tier tapped, not the first: 105 after two taps on 102.
    EXPECT_EQ(mora::GlobalData::getInstance()->getChargeData()->getChargeCode(), 105);

    // Tencent's payment takes no arguments: the remembered tier goes out as its order.
    server.clearRequests();
    useChannel("TC");
    buy(grid[0]);
    EXPECT_EQ(ordersSent(), (Orders{{101, 6}}));
    EXPECT_EQ(mora::GlobalData::getInstance()->getChargeData()->getChargeCode(), 101);
    EXPECT_TRUE(toasts().empty());
}

// Gem index 7 is one past the seven shipped tiers (0 to 6) and -1 is below them; the other two
// pairs name no tier either. Each of the four calls gives its own toast.
TEST_F(ChargeLayerTest, AMissingTierIsToldAndNothingIsSent) {
    enterWith({{"chargeDouble", 0}});
    for (const auto& [kind, index] :
         {std::pair<std::string, int>{"gem", 7}, {"gem", -1}, {"month_card", 2}, {"vip", 0}}) {
        mora::startPurchase(kind, index);
    }
    app.step();
    EXPECT_TRUE(ordersSent().empty());
    EXPECT_EQ(toasts(), (std::vector<std::string>(4, "充值数据有误")));
    // A failed lookup leaves the remembered tier unset, which the Tencent check below depends on.
    EXPECT_EQ(mora::GlobalData::getInstance()->getChargeData(), nullptr);

    // Nothing remembered: the Tencent payment sends nothing either.
    mora::TranscodingSend::getInstance()->tencentPay();
    EXPECT_TRUE(ordersSent().empty());
}

// The needed points are the maximum less the points, and may go negative: 300 - 450 gives -150.
// The bar is the percentage, held at 100 once the points pass the maximum. Level 25 has no row and
// is measured against the top level's 999999.
TEST_F(ChargeLayerTest, TheHeaderAtTheTopAboveTheMaximumAndWithoutARow) {
    // The shipped VIP table: levels 0 to 10, level 0 rising at 10 points, level 2 at 300,
    // level 10 (the top) at 999999.
    struct Case {
        const char* what;
        int vip, points;
        std::string title, need, figures;
        float bar;
    } cases[] = {
        {"level 0 half way", 0, 5, "升级到VIP1还需要            积分", "5", "5/10", 50},
        {"points past the maximum", 2, 450, "升级到VIP3还需要            积分", "-150", "450/300",
         100},
        {"the top level short of its maximum", 10, 99999, "VIP已达最高等级", "", "99999/999999",
         9.9999f},
        {"the top level past it", 10, 1200000, "VIP已达最高等级", "", "1200000/999999", 100},
        {"a level without a row", 25, 12, "VIP已达最高等级", "", "12/999999", 100.f * 12 / 999999},
    };
    enterWith({{"chargeDouble", 0}, {"gem", 4321}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes the store without sending an event, so the figures can only come from what the
        // screen reads as it opens.
        apply(Json::array({change("roleMerge", {{"vip", c.vip}, {"vipExp", c.points}})}));
        ChargeLayer* screen = openCharge();
        ASSERT_TRUE(screen);
        EXPECT_EQ(textOf<engine::ui::TextAtlas>(screen, "VipLevel_Label"), std::to_string(c.vip));
        EXPECT_EQ(textOf<engine::ui::Text>(screen, "Gem_Label"), "4321");
        EXPECT_EQ(textOf<engine::ui::Text>(screen, "NeedExp_Title"), c.title);
        EXPECT_EQ(textOf<engine::ui::Text>(screen, "NeedExp_Label"), c.need);
        EXPECT_EQ(textOf<engine::ui::Text>(screen, "Exp_Label"), c.figures);
        // The tolerance covers float rounding in percentages such as 99999 / 999999, about 9.9999.
        EXPECT_NEAR(bar(screen), c.bar, 0.01);
        // Closed before the next case, so that the hub's button can be tapped again and hubChild
        // finds the new screen.
        screen->close();
        app.step();
    }
}

// With a maximum of 0 the percentage would be 0 / 0, so the expected result is a full bar and not
// a number worked out from the points.
TEST_F(ChargeLayerTest, ALevelWithoutAMaximumShowsAFullBar) {
    // The table goes in before the hub is entered: useTable destroys the store, and role data
    // applied earlier would go with it.
    useTable(
        "vip",
        Json::array(
            {{{"level", 0}, {"maxExp", 0}, {"itemId", 1100}, {"price", 1}, {"discountPrice", 1}},
             {{"level", 1},
              {"maxExp", 10},
              {"itemId", 1101},
              {"price", 1},
              {"discountPrice", 1}}}));
    enterWith({{"chargeDouble", 0}, {"vipExp", 0}});
    ChargeLayer* screen = openCharge();
    EXPECT_EQ(textOf<engine::ui::Text>(screen, "Exp_Label"), "0/0");
    EXPECT_FLOAT_EQ(bar(screen), 100);
}

// Order 102 is tier 1, whose double bonus is used up; 103 is tier 2, which has none to lose. With
// nine tiers the badge is therefore expected on 3, 5 and 7.
TEST_F(ChargeLayerTest, TheGridStandsInRowsOfFourWithBadgesForUnboughtDoubles) {
    struct Case {
        int tiers;
        // Tier index by row (from the bottom) and column (from the left); -1 empty.
        std::vector<std::vector<int>> rows;
    } cases[] = {
        {0, {}},
        {7, {{2, 1, 0, -1}, {6, 5, 4, 3}}},
        {9, {{2, 1, 0, -1}, {6, 5, 4, 3}, {-1, -1, 8, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiers);
        useTable("charge", gemTiers(c.tiers));
        enterWith({{"chargeDouble", 0}},
                  Json::array({change("orderList", Json::array({102, 103}))}));
        ChargeLayer* screen = openCharge();
        ASSERT_TRUE(screen);
        // The header stands with any grid.
        EXPECT_EQ(textOf<engine::ui::Text>(screen, "Gem_Label"), "88");
        std::vector<std::tuple<float, float, int>> placed;
        for (engine::Node* cell : cells(screen)) {
            // The buy button's tag is the tier index, which ties a cell to its table row whatever
            // its position.
            const int tier = cell->findDeep("Buy_Button")->getTag();
            // Height comes first in the tuple, so the plain sort below goes through the rows from
            // the bottom up and through each row from left to right.
            placed.emplace_back(cell->getPosition().y, cell->getPosition().x, tier);
            // The expected texts follow gemTiers: tier 3 costs 40, gives 3 extra gems and brings
            // 400.
            EXPECT_EQ(textOf<engine::ui::TextBMFont>(cell, "Money_Label"),
                      "¥" + std::to_string(10 * (tier + 1)));
            EXPECT_EQ(textOf<engine::ui::Text>(cell, "GiveGem_Label"),
                      "送元宝" + std::to_string(tier));
            EXPECT_EQ(textOf<engine::ui::TextAtlas>(cell, "GetGem_Label"),
                      std::to_string(100 * (tier + 1)));
            // Odd tiers carry the double bonus; 102 has been bought.
            EXPECT_EQ(cell->findDeep("Double_Title")->isVisible(), tier % 2 == 1 && tier != 1)
                << tier;
        }
        std::sort(placed.begin(), placed.end());
        std::vector<int> order;
        for (const auto& [y, x, tier] : placed) order.push_back(tier);
        // Empty places are dropped, so the comparison is on the order of the tiers: seven of them
        // read 2, 1, 0, 6, 5, 4, 3.
        std::vector<int> expected;
        for (const auto& row : c.rows)
            for (int tier : row)
                if (tier >= 0) expected.push_back(tier);
        EXPECT_EQ(order, expected);
        screen->close();
        app.step();
        // The next round replaces the store and builds another hub, so the fixture lets go of this
        // one first.
        hub = nullptr;
    }
}

// The delivery puts 102 on the order list, yet cell 1 keeps its badge: the event redraws the
// header from the store and leaves the grid as it was built at opening.
TEST_F(ChargeLayerTest, UpdateVipRedrawsTheHeaderOnlyAndBackTellsTheHub) {
    enterWith({{"chargeDouble", 0}});
    ChargeLayer* screen = openCharge();
    ASSERT_TRUE(screen);
    // A delivery while the screen is open: new gems, level and order list.
    apply(Json::array({change("roleMerge", {{"gem", 718}, {"vip", 3}, {"vipExp", 300}}),
                       change("orderList", Json::array({102}))}),
          Json::array({mora::test::FakeServer::event("Update_Vip")}));
    app.step();
    EXPECT_EQ(textOf<engine::ui::Text>(screen, "Gem_Label"), "718");
    EXPECT_EQ(textOf<engine::ui::TextAtlas>(screen, "VipLevel_Label"), "3");
    EXPECT_EQ(textOf<engine::ui::Text>(screen, "Exp_Label"), "300/500");
    EXPECT_TRUE(cells(screen)[1]->findDeep("Double_Title")->isVisible()) << "kept until reopened";

    int tips = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    auto handle =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++tips; });
    ASSERT_TRUE(app.tapIn(screen, "Back_Button"));
    app.step();
    EXPECT_EQ(tips, 1);
    EXPECT_FALSE(hubChild<ChargeLayer>());
    // Closing must take the screen's listeners with it, or the event would call into a layer that
    // is gone.
    EXPECT_EQ(events.customListenerCount("Update_Vip"), 0u);
    // The listener refers to the local tips, so it has to be removed before the test returns.
    events.removeListener(handle);
}

TEST_F(ChargeLayerTest, TheVipButtonsHandOverWithoutTellingTheHub) {
    enterWith({{"chargeDouble", 0}});
    for (const char* button : {"Vip_Button", "GoVip_Button"}) {
        SCOPED_TRACE(button);
        ChargeLayer* screen = openCharge();
        ASSERT_TRUE(screen);
        // Cleared after the recharge screen has opened, so the single request counted below is the
        // one the VIP screen sends at its creation.
        server.clearRequests();
        ASSERT_TRUE(app.tapIn(screen, button));
        app.step();
        EXPECT_FALSE(hubChild<ChargeLayer>());
        auto* vip = hubChild<mora::VipLayer>();
        ASSERT_TRUE(vip);
        EXPECT_EQ(server.requestsOf("getVipItemList").size(), 1u);
        // The VIP screen has to go before the second round can tap the hub's recharge button.
        vip->close();
        app.step();
    }
}

}  // namespace
