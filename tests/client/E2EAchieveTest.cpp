// Achievements and the discount shop against the local service over loopback: a role past
// a level achievement sees the hub's dot, claims it (toasts, the HUD's gems), finds the
// type's next row, and after entering again holds the same gems with the claim kept; then
// the shop's offer bought to its limit, its sold-out tip, and past midnight new offers.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/gift/GiftAchieveLayer.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/gift/GiftPurchaseLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;
constexpr long long kDay = 24 * 3600;
// The service's day changes at midnight UTC+8 (daily_reset.json).
constexpr long long kZone = 8 * 3600;
constexpr int kSeededGems = 500;

class E2EAchieve : public entry_test::LocalServiceFixture {
protected:
    // The names are the events this test counts: each one given to times() or waitNext() below
    // comes from this list, so a new wait on another event needs its name added here.
    E2EAchieve()
        : LocalServiceFixture(52,
                              {"Update_AchieveList", "Get_Award", "Update_DiscountList",
                               "Buy_DiscountItem", "Update_Main"},
                              kWallLimit) {}

    // Looks only at the hub's direct children and returns the first of the type asked for, or
    // null. The test uses the null as well, to show that one screen has replaced another.
    template <class T>
    T* screen() const {
        for (const auto& child : hub()->getChildren())
            if (auto* s = dynamic_cast<T*>(child.get())) return s;
        return nullptr;
    }
    // The dot may be absent or merely hidden, and both count as off.
    bool dotOn() const {
        engine::Node* dot = hub()->findDeep("Gift_Button")->getChildByName("Tips_Effect");
        return dot && dot->isVisible();
    }
    // `before` must be read ahead of the tap that causes the event. Read afterwards, it could
    // already include the answer, and the wait would then be for one more that never comes. The
    // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void waitNext(const std::string& event, size_t before) {
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << event << errorList();
    }
    // The achievement row titled so; null when none shows.
    engine::Node* rowTitled(const std::string& title) const {
        // Titles are compared whole. The row belongs to the list, so the test looks rows up again
        // after an update instead of keeping the old pointer.
        auto* achievements = screen<mora::GiftAchieveLayer>();
        if (!achievements) return nullptr;
        for (const auto& row :
             achievements->findDeep<engine::ui::ListView>("Achieve_List")->getItems())
            if (row->findDeep<engine::ui::Text>("Title_Label")->getString() == title)
                return row.get();
        return nullptr;
    }
    void openAchievements() {
        const size_t listed = times("Update_AchieveList");
        ASSERT_TRUE(app.tap("Gift_Button"));
        ASSERT_NO_FATAL_FAILURE(waitNext("Update_AchieveList", listed));
    }
    // An empty string stands for a closed shop or a missing label, so comparing it with the
    // expected text fails instead of crashing.
    std::string offerText(const char* panel, const char* name) const {
        auto* shop = screen<mora::GiftPurchaseLayer>();
        auto* text = shop ? shop->findDeep(panel)->findDeep<engine::ui::Text>(name) : nullptr;
        return text ? text->getString() : "";
    }
    void tapOffer(const char* panel, const char* button) {
        ASSERT_TRUE(app.tapIn(screen<mora::GiftPurchaseLayer>()->findDeep(panel), button));
    }
    std::string hudGems() const {
        return hub()->findDeep<engine::ui::Text>("Gem_Label")->getString();
    }
    // Shifts the service's time into UTC+8 and takes what is left of that day. At 02:00 UTC the
    // sum is 10 hours into the day, which leaves 14 hours, or 50400 seconds. Exactly at midnight
    // it gives a whole day, not zero.
    long long toDayChange() const { return kDay - (serverNow.load() + kZone) % kDay; }
};

TEST_F(E2EAchieve, ALevelClaimKeptAcrossEntriesThenTheShopToItsLimitAndNewOffersAtMidnight) {
    ASSERT_TRUE(started);
    // Rounds down to a UTC midnight, 1799971200, and adds two hours. That is 10:00 in UTC+8, far
    // enough from the day change that the offers do not turn over while they are being bought.
    setEpoch(static_cast<double>((1800000000LL / kDay) * kDay + 2 * 3600));
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("achiever", "成就侠"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            // Level 12 lies between the two achievements looked for: past 10, so that one can be
            // claimed, and short of 20, so the next one cannot. The loading scene runs after this
            // edit so that the client enters with the changed record.
            record["level"] = 12;
            record["gem"] = kSeededGems;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Check_New_Tip");
    EXPECT_TRUE(dotOn());

    ASSERT_NO_FATAL_FAILURE(openAchievements());
    engine::Node* level = rowTitled("玩家等级达到10级");
    ASSERT_TRUE(level);
    ASSERT_TRUE(level->findDeep("Get_Button")->isVisible());
    const mora::GlobalData* store = mora::GlobalData::getInstance();
    // Counted before the claim, so the check is on the gain of 5 whatever the new character
    // already holds.
    const int stones = store->getToolsItemCountForId(1020);
    const size_t listed = times("Update_AchieveList");
    ASSERT_TRUE(app.tapIn(level, "Get_Button"));
    // The toasts rise and fade on the fake clock while the answers come.
    bool toasted = false;
    ASSERT_TRUE(waitFor([&] {
        // Latched across polls: the wait ends on the list's update, and by then the toast may have
        // gone.
        toasted = toasted || toastShown("元宝");
        return times("Update_AchieveList") > listed;
    })) << errorList();
    EXPECT_TRUE(toasted);
    EXPECT_EQ(times("Get_Award"), 1u);
    EXPECT_EQ(store->getRoleGem(), kSeededGems + 30);
    EXPECT_EQ(store->getToolsItemCountForId(1020), stones + 5);
    EXPECT_EQ(hudGems(), std::to_string(kSeededGems + 30));
    engine::Node* next = rowTitled("玩家等级达到20级");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->findDeep("Get_Button")->isVisible());
    EXPECT_EQ(next->findDeep<engine::ui::Text>("Button_Title")->getString(), "未达成");

    // Entered again (a new store): the service credited the same award and kept the claim.
    ASSERT_NO_FATAL_FAILURE(playAs("achiever"));
    // The pointer is fetched again because entering replaced the store. Still 530 gems, not 500 or
    // 560, means the award was stored once.
    store = mora::GlobalData::getInstance();
    EXPECT_EQ(store->getRoleGem(), kSeededGems + 30);
    ASSERT_NO_FATAL_FAILURE(openAchievements());
    EXPECT_TRUE(rowTitled("玩家等级达到20级"));
    EXPECT_FALSE(rowTitled("玩家等级达到10级"));

    // The shop: the left offer bought to its limit.
    size_t offered = times("Update_DiscountList");
    ASSERT_TRUE(app.tap("Purchase_Button"));
    ASSERT_NO_FATAL_FAILURE(waitNext("Update_DiscountList", offered));
    ASSERT_TRUE(screen<mora::GiftPurchaseLayer>());
    EXPECT_FALSE(screen<mora::GiftAchieveLayer>());
    const auto& offers = mora::giftHandler.get()->getDiscountItemList();
    ASSERT_EQ(offers.size(), 2u);
    // Copied into plain integers before buying, so that the expected figures stay fixed while each
    // purchase brings a new list.
    const int limit = offers[0].number, price = offers[0].discountPrice;
    const int gems = store->getRoleGem();
    bool boughtToast = false;
    for (int n = 1; n <= limit; ++n) {
        const size_t bought = times("Buy_DiscountItem");
        // Both counts are taken again for each purchase, so an earlier answer cannot satisfy this
        // round's wait.
        offered = times("Update_DiscountList");
        ASSERT_NO_FATAL_FAILURE(tapOffer("Left_Panel", "Buy_Button"));
        ASSERT_TRUE(waitFor([&] {
            boughtToast = boughtToast || toastShown("购买成功，获得");
            return times("Update_DiscountList") > offered;
        })) << errorList();
        EXPECT_GT(times("Buy_DiscountItem"), bought);
        // The label shows what is left, not what was bought: with a limit of 3 it would read X2,
        // X1, X0.
        EXPECT_EQ(offerText("Left_Panel", "Number_Label"),
                  "限购数量 X" + std::to_string(limit - n));
    }
    EXPECT_TRUE(boughtToast);
    EXPECT_EQ(store->getRoleGem(), gems - limit * price);
    // One tap beyond the limit. A single frame follows and no event is awaited, so the tip has to
    // show without waiting for an answer.
    ASSERT_NO_FATAL_FAILURE(tapOffer("Left_Panel", "Buy_Button"));
    app.step();
    EXPECT_TRUE(toastShown("已售罄，期待0点刷新"));

    // Past midnight the day's offers are new, none bought.
    setEpoch(app.epoch() + static_cast<double>(toDayChange()) + 5);
    const size_t relisted = times("Update_AchieveList");
    // The shop is still open with the old day's offers. Going to the achievements and back makes
    // it ask for the list again, and waiting for each answer keeps the two switches in order.
    ASSERT_TRUE(app.tap("Achieve_Button"));
    ASSERT_NO_FATAL_FAILURE(waitNext("Update_AchieveList", relisted));
    offered = times("Update_DiscountList");
    ASSERT_TRUE(app.tap("Purchase_Button"));
    ASSERT_NO_FATAL_FAILURE(waitNext("Update_DiscountList", offered));
    const auto& fresh = mora::giftHandler.get()->getDiscountItemList();
    ASSERT_EQ(fresh.size(), 2u);
    for (const auto& offer : fresh) EXPECT_GT(offer.number, 0) << offer.title;
    // The left panel shows the first offer in the list, here with its full number again.
    EXPECT_EQ(offerText("Left_Panel", "Number_Label"),
              "限购数量 X" + std::to_string(fresh[0].number));
}

}  // namespace
