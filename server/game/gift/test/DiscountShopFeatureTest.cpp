// The discount shop on the service: two offers a role a service day, kept until the day
// changes, purchases to the limit through the wallet, and refusals that change nothing.
#include <gtest/gtest.h>

#include <set>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr int64_t kDay = 24 * 3600;

// The fixture plays one role on a service of its own, so the offers drawn differ from test to test
// only as the service draws them, and the tests read ids, limits and prices from the list.
class DiscountShopFeatureTest : public ::testing::Test {
protected:
    json offers() {
        const json opened = game->call("openDiscountShop");
        EXPECT_EQ(TestClient::eventNames(opened), (Events{"Open_DiscountShop"}));
        return TestClient::change(opened, "discountList");
    }
    json buy(int64_t id) { return game->call("buyDiscountItem", {{"discountId", id}}); }
    // The callback only copies the record and state. Entering again afterwards lets the test go on
    // as the same role.
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) { out = {record, state}; });
        ts.enterGame(game, "折扣");
        return out;
    }
    // Sets the balance and does not add to it, so the tests can work out the exact remainder.
    void giveGems(int64_t gems) {
        ts.editRole(roleId, [&](json& record, json&) { record["gem"] = gems; });
        ts.enterGame(game, "折扣");
    }

    // ts and game stand before roleId because its initialiser uses both.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "折扣");
};

TEST_F(DiscountShopFeatureTest, TwoOffersADayBoughtToTheirLimit) {
    const json today = offers();
    ASSERT_EQ(today.size(), 2u);
    EXPECT_NE(today[0].at("discountId"), today[1].at("discountId"));
    EXPECT_EQ(offers(), today) << "kept for the day";
    for (const json& o : today) EXPECT_EQ(o.at("hadBuyNum"), 0);

    const json& first = today[0];
    const int64_t limit = first.at("limitNumber"), price = first.at("discountPrice");
    // Enough for the full limit with 1 gem over. At price 10 and limit 3 the role starts with 31
    // and holds 21, 11 and 1 after the purchases.
    giveGems(price * limit + 1);
    for (int64_t n = 1; n <= limit; ++n) {
        const json bought = buy(first.at("discountId"));
        ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
        EXPECT_EQ(TestClient::eventNames(bought),
                  (Events{"Buy_DiscountItem", "Get_Item_Msg", "Update_Tools", "Update_Role",
                          "Update_Main"}));
        EXPECT_EQ(bought.at("events")[1].at("message"),
                  "1#" + std::to_string(first.at("itemId").get<int>()) + "|1");
        EXPECT_EQ(TestClient::change(bought, "roleMerge").at("gem"), price * (limit - n) + 1);
        EXPECT_EQ(offers()[0].at("hadBuyNum"), n);
    }
    const json before = stored();
    // Answers 3219 and not 3001 although the gems are nearly gone: the limit is checked before the
    // wallet.
    EXPECT_EQ(TestClient::errorCode(buy(first.at("discountId"))), "3219");
    EXPECT_EQ(stored(), before);
}

TEST_F(DiscountShopFeatureTest, RefusalsChangeNothingAndTheDayChangeDrawsAnew) {
    const json today = offers();
    std::set<int64_t> shown;
    for (const json& o : today) shown.insert(o.at("discountId").get<int64_t>());
    // Finds the smallest id not drawn today; with 1 and 2 on offer it is 3.
    int64_t other = 1;
    while (shown.count(other)) ++other;
    // With no gems, an offer that passes the other checks can only fail on its price, which gives
    // the 3001 below.
    giveGems(0);
    const json before = stored();
    EXPECT_EQ(TestClient::errorCode(buy(999)), "3218");
    EXPECT_EQ(TestClient::errorCode(buy(other)), "3218") << "not on offer today";
    EXPECT_EQ(TestClient::errorCode(buy(*shown.begin())), "3001");
    EXPECT_EQ(TestClient::errorCode(game->call("buyDiscountItem")), "2009");
    EXPECT_EQ(stored(), before);

    giveGems(10000);
    // Leaves a count of 1 behind, so an offer drawn again tomorrow would show it if the counts
    // were kept.
    ASSERT_EQ(TestClient::errorCode(buy(*shown.begin())), "");
    ts.advance(kDay);
    const json next = offers();
    ASSERT_EQ(next.size(), 2u);
    for (const json& o : next) EXPECT_EQ(o.at("hadBuyNum"), 0) << "a new day's counts";
    std::set<int64_t> nextShown;
    for (const json& o : next) nextShown.insert(o.at("discountId").get<int64_t>());
    for (int64_t id : shown) {
        // The new draw may repeat yesterday's offers, so only those that did not return are
        // expected to be refused.
        if (!nextShown.count(id)) {
            EXPECT_EQ(TestClient::errorCode(buy(id)), "3218") << id;
        }
    }
}

}  // namespace
