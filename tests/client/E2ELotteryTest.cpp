// The lottery wheel against the local service over loopback, on fake clocks on both sides:
// from the hub's button the day's free draw, its spin, landing and flight, the prize in the
// bag and the countdown to the day change; a paid draw for gems; and past midnight the free
// draw back with the hub's dot on.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/LotteryLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;
constexpr long long kDay = 24 * 3600;
// The service's day changes at midnight UTC+8 (daily_reset.json).
constexpr long long kZone = 8 * 3600;
constexpr int kDrawPrice = 100;

class E2ELottery : public entry_test::LocalServiceFixture {
protected:
    E2ELottery()
        : LocalServiceFixture(51, {"Open_Luck_Award", "Get_Luck_Award", "Update_Main"},
                              kWallLimit) {}

    mora::LotteryLayer* wheel() const {
        for (const auto& child : hub()->getChildren())
            if (auto* s = dynamic_cast<mora::LotteryLayer*>(child.get())) return s;
        return nullptr;
    }
    std::string textOf(const char* name) const {
        auto* t = wheel() ? wheel()->findDeep<engine::ui::Text>(name) : nullptr;
        return t ? t->getString() : "";
    }
    bool dotOn() const {
        engine::Node* button = hub()->findDeep("Lottery_Button");
        engine::Node* dot = button ? button->getChildByName("Tips_Effect") : nullptr;
        return dot && dot->isVisible();
    }
    void openWheel() {
        const size_t opened = times("Open_Luck_Award");
        ASSERT_TRUE(app.tap("Lottery_Button"));
        ASSERT_TRUE(waitFor([&] { return times("Open_Luck_Award") > opened; })) << errorList();
        ASSERT_TRUE(wheel());
    }
    // Draws and waits out spin, landing and flight, until the counters come again.
    void drawAndWatch() {
        const size_t drawn = times("Get_Luck_Award"), opened = times("Open_Luck_Award");
        ASSERT_TRUE(app.tapIn(wheel(), "Draw_Button"));
        ASSERT_TRUE(waitFor([&] { return times("Get_Luck_Award") > drawn; })) << errorList();
        // The toast is watched for while waiting: on a slow machine the wait for the wheel's
        // next answer can step the clock past the toast's life.
        toasted = false;
        ASSERT_TRUE(waitFor([&] {
            toasted = toasted || toastShown("获得");
            return times("Open_Luck_Award") > opened;
        })) << errorList();
    }
    bool toasted = false;
    // The first award of the slot won last.
    static mora::AwardItem prize() {
        const auto& rows = mora::activityHandler.get()->getLotteryList();
        const int slot = mora::activityHandler.get()->getLotteryId();
        EXPECT_TRUE(slot >= 1 && slot <= static_cast<int>(rows.size())) << slot;
        if (slot < 1 || slot > static_cast<int>(rows.size())) return {};
        return rows[static_cast<size_t>(slot - 1)].awardList.front();
    }
    static bool isGems(const mora::AwardItem& item) {
        return item.itemType == mora::ItemType::Special && item.itemId == mora::ItemId::Gem;
    }
    // What the role holds of every prize the wheel can give.
    struct Holding {
        std::map<int, int> tools;
        long long gems = 0, gold = 0;
    };
    static Holding holding() {
        const mora::GlobalData* store = mora::GlobalData::getInstance();
        Holding h;
        for (const auto& row : mora::activityHandler.get()->getLotteryList())
            for (const auto& entry : row.awardList)
                if (entry.itemType == mora::ItemType::Tools)
                    h.tools[entry.itemId] = store->getToolsItemCountForId(entry.itemId);
        h.gems = store->getRoleGem();
        h.gold = store->getRoleGold();
        return h;
    }
    // The prize of the last draw is in the bag: tools and gems exactly, gold at least (the
    // idle fight earns some meanwhile).
    static void expectPrizeArrived(const Holding& before, int gemsSpent) {
        const mora::AwardItem won = prize();
        const Holding now = holding();
        if (won.itemType == mora::ItemType::Tools) {
            EXPECT_EQ(now.tools.at(won.itemId), before.tools.at(won.itemId) + won.itemCount);
        }
        EXPECT_EQ(now.gems, before.gems - gemsSpent + (isGems(won) ? won.itemCount : 0));
        if (won.itemType == mora::ItemType::Special && won.itemId == mora::ItemId::Gold) {
            EXPECT_GE(now.gold, before.gold + won.itemCount);
        }
    }
    static long long secondsOf(const std::string& clock) {
        int h = -1, m = -1, s = -1;
        if (std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
        return h * 3600LL + m * 60 + s;
    }
    static void checkBadges() {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Check_New_Tip");
    }
    long long toDayChange() const { return kDay - (serverNow.load() + kZone) % kDay; }
};

TEST_F(E2ELottery, TheFreeDrawThenAPaidOneAndAfterMidnightTheFreeDrawIsBack) {
    ASSERT_TRUE(started);
    // Mid-morning of the service's day, so the draws stay inside it.
    setEpoch(static_cast<double>((1800000000LL / kDay) * kDay + 2 * 3600));
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("wheel", "转盘侠"));
    ASSERT_NO_FATAL_FAILURE(seedStoredRole(
        [](nlohmann::json& record, nlohmann::json&, mserver::Storage&) { record["gem"] = 1000; }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    const mora::GlobalData* store = mora::GlobalData::getInstance();
    EXPECT_TRUE(dotOn());

    ASSERT_NO_FATAL_FAILURE(openWheel());
    EXPECT_EQ(textOf("Count_Label"), "1次");
    EXPECT_EQ(textOf("Time_Label"), "未开启");

    // The free draw: the prize arrives in the bag and is toasted once it has flown there.
    const Holding beforeFree = holding();
    ASSERT_NO_FATAL_FAILURE(drawAndWatch());
    EXPECT_TRUE(toasted);
    expectPrizeArrived(beforeFree, 0);
    EXPECT_EQ(textOf("Count_Label"), "0次");
    const long long left = secondsOf(textOf("Time_Label"));
    EXPECT_NEAR(static_cast<double>(left), static_cast<double>(toDayChange()), 3.0)
        << textOf("Time_Label");
    app.tapIn(wheel(), "Close_Button");
    app.step();
    checkBadges();
    EXPECT_FALSE(dotOn());

    // A paid draw: the gems go, the HUD follows.
    ASSERT_NO_FATAL_FAILURE(openWheel());
    const Holding beforePaid = holding();
    ASSERT_NO_FATAL_FAILURE(drawAndWatch());
    expectPrizeArrived(beforePaid, kDrawPrice);
    EXPECT_EQ(hub()->findDeep<engine::ui::Text>("Gem_Label")->getString(),
              std::to_string(store->getRoleGem()));

    // Past midnight: reopened, the free draw is back and the dot follows the next check.
    app.tapIn(wheel(), "Close_Button");
    app.step();
    setEpoch(app.epoch() + static_cast<double>(toDayChange()) + 5);
    ASSERT_NO_FATAL_FAILURE(openWheel());
    EXPECT_EQ(textOf("Count_Label"), "1次");
    EXPECT_EQ(textOf("Time_Label"), "未开启");
    checkBadges();
    EXPECT_TRUE(dotOn());
}

}  // namespace
