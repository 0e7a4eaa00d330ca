// The newcomer-gift countdown on its button and the seven-day button's window.
#include <gtest/gtest.h>

#include "engine/core/Scheduler.h"
#include "src/LogoutSequence.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;

class MainSceneCountdownTest : public HubFixture {
protected:
    long long now() const { return static_cast<long long>(app.epoch()); }

    void enterWaiting(int claimed, long long waited) { enterWaitingForGift(claimed, waited); }
    std::string giftTime() const { return text("gift_time"); }
    bool newcomerShown() const { return app.find("Newcomer_Button")->isVisible(); }
    size_t giftListeners() const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(
            "get_newcomer_gift");
    }
    // The server accepted a claim: the role's progress changed, then the event.
    void claimed(int count, long long waitStart) {
        apply(Json::array(
                  {change("roleMerge", {{"extend",
                                         {{"online_gift", std::to_string(count)},
                                          {"online_gift_time", std::to_string(waitStart)}}}})}),
              Json::array({{{"name", "get_newcomer_gift"}}}));
    }
};

TEST_F(MainSceneCountdownTest, TheLastSecondThenClaimable) {
    // The fifth gift waits 3600 s; one second of it is left.
    enterWaiting(4, 3599);
    build();
    EXPECT_TRUE(newcomerShown());
    EXPECT_EQ(giftTime(), "00:00:01");
    app.advance(1.02);
    EXPECT_EQ(giftTime(), "可领取");
    app.advance(30);
    EXPECT_EQ(giftTime(), "可领取");
    EXPECT_TRUE(newcomerShown());
}

TEST_F(MainSceneCountdownTest, TicksOnceASecondOnTheDeviceClock) {
    struct Case {
        int claimed;
        const char* atBuild;
    } cases[] = {
        {0, "00:03:00"}, {1, "00:10:00"}, {2, "00:15:00"}, {3, "00:30:00"}, {4, "01:00:00"}};
    for (const Case& c : cases) {
        enterWaiting(c.claimed, 0);
        build();
        EXPECT_EQ(giftTime(), c.atBuild) << c.claimed;
    }
    enterWaiting(0, 0);
    build();
    app.advance(0.5);
    EXPECT_EQ(giftTime(), "00:03:00");
    app.advance(61);
    EXPECT_EQ(giftTime(), "00:01:59");
    // A device clock set forward counts at the next tick.
    app.setEpoch(app.epoch() + 100.25);
    app.advance(1);
    EXPECT_EQ(giftTime(), "00:00:18");
    app.advance(20);
    EXPECT_EQ(giftTime(), "可领取");
}

TEST_F(MainSceneCountdownTest, AllGiftsClaimedHidesTheButtonWithoutACountdown) {
    enterWaiting(4, 0);
    build();
    const size_t timersWithCountdown = app.director()->getScheduler().timerCount();
    EXPECT_EQ(giftListeners(), 1u);

    enterWaiting(5, 0);
    build();
    EXPECT_FALSE(newcomerShown());
    EXPECT_EQ(giftListeners(), 0u);
    EXPECT_EQ(app.director()->getScheduler().timerCount(), timersWithCountdown - 1);
}

TEST_F(MainSceneCountdownTest, AClaimRestartsTheCountdownForTheNextGift) {
    enterWaiting(0, 200);
    build();
    EXPECT_EQ(giftTime(), "可领取");

    claimed(1, now());
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), "领取成功");
    app.advance(1.02);
    EXPECT_EQ(giftTime(), "00:09:59");

    // The fifth claim: the next tick stops the countdown and hides the button.
    claimed(5, now());
    EXPECT_TRUE(newcomerShown());
    app.advance(1.02);
    EXPECT_FALSE(newcomerShown());
    EXPECT_EQ(giftListeners(), 0u);
    const std::string last = giftTime();
    app.advance(5);
    EXPECT_EQ(giftTime(), last);
}

TEST_F(MainSceneCountdownTest, LogOutStopsTheCountdown) {
    // The countdown is one of the timers log-out stops before anything else: after it the
    // hub's timers are those of a hub without a countdown.
    std::vector<size_t> afterLogout;
    for (int claimedCount : {0, 5}) {
        enterWaiting(claimedCount, 0);
        build();
        mora::LogoutSequence::run();
        afterLogout.push_back(app.director()->getScheduler().timerCount());
    }
    EXPECT_EQ(afterLogout[0], afterLogout[1]);
}

TEST_F(MainSceneCountdownTest, SevenDayButtonOnlyInsideTheWindow) {
    constexpr long long kSixDays = 6LL * 24 * 3600;
    struct Case {
        long long openedAgo;  // by the server's clock
        bool visible;
    } cases[] = {{0, true},         {3600, true},          {kSixDays - 1, true},
                 {kSixDays, false}, {kSixDays + 1, false}, {-1, false},
                 {-86400, false}};
    for (const Case& c : cases) {
        enter(baseRole(), 0, c.openedAgo);
        build();
        EXPECT_EQ(app.find("Sevendays_Button")->isVisible(), c.visible) << c.openedAgo;
    }
}

TEST_F(MainSceneCountdownTest, SevenDayWindowIsReckonedOnTheServersClock) {
    // The device runs an hour ahead of the server: on the server's clock the servers opened
    // a second less than six days ago.
    constexpr long long kSixDays = 6LL * 24 * 3600;
    const long long device = now();
    apply(Json::array({change("serverTime", device - 3600),
                       change("serverOpenTime", device - 3600 - kSixDays + 1),
                       change("role", baseRole())}));
    build();
    EXPECT_TRUE(app.find("Sevendays_Button")->isVisible());
    // The window is judged once: the button keeps its state for the hub's life.
    app.advance(5);
    EXPECT_TRUE(app.find("Sevendays_Button")->isVisible());
}

}  // namespace
