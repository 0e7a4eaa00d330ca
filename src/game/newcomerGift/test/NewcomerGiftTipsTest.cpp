// The newcomer gift popup: the next tier's items, its countdown on the device clock, and the
// claim that goes out once the wait is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ListView.h"
#include "src/game/newcomerGift/NewcomerGiftTips.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;
using Texts = std::vector<std::string>;

// Drives the popup through the hub's own button, with the role's wait start placed relative to the
// device clock.
class NewcomerGiftTipsTest : public HubFixture {
protected:
    long long now() const { return static_cast<long long>(app.epoch()); }
    // The wait start lies the given seconds before now, so a negative value puts it in the future.
    // The role is prepared before the hub is built.
    void enterWaiting(int claimed, long long waited) {
        enterWaitingForGift(claimed, waited);
        build();
    }
    mora::NewcomerGiftTips* popup() const { return hubChild<mora::NewcomerGiftTips>(); }
    // Gives null when no popup appeared, so callers assert on the result before reading from it.
    // The step lets the first tick fill in the time text.
    mora::NewcomerGiftTips* open() {
        EXPECT_TRUE(app.tap("Newcomer_Button"));
        app.step();
        return popup();
    }
    std::string timeText() const {
        return dynamic_cast<engine::ui::Text*>(popup()->findDeep("time"))->getString();
    }
    size_t cells() const {
        return dynamic_cast<engine::ui::ListView*>(popup()->findDeep("Get_ListView"))
            ->getItems()
            .size();
    }
    // Claims go out under code 110 and accumulate over the case.
    Texts claims() const { return packagesSent(110); }
};

TEST_F(NewcomerGiftTipsTest, ANewRoleSeesItsGemsAndMayClaimThemAfterThreeMinutes) {
    enterWaiting(0, 0);
    ASSERT_TRUE(open());
    EXPECT_EQ(cells(), 1u);
    EXPECT_EQ(timeText(), "00:03:00后可领取");

    ASSERT_TRUE(app.tapIn(popup(), "Sure_Button"));
    EXPECT_EQ(toasts(), Texts{"还没到领取时间"});
    EXPECT_TRUE(claims().empty());
    ASSERT_TRUE(popup());

    // The first tier waits 180 seconds: after 115 there are 65 left, shown as 00:01:05, and the
    // next 65 bring it to zero.
    app.advance(115);
    EXPECT_EQ(timeText(), "00:01:05后可领取");
    app.advance(65);
    EXPECT_EQ(timeText(), "可领取");
    ASSERT_TRUE(app.tapIn(popup(), "Sure_Button"));
    EXPECT_EQ(claims(), Texts{"{\n\"role_id\":7,\n\"id\":1\n}\n"});
    app.step();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(NewcomerGiftTipsTest, TheCountdownShowsEachTiersWaitWithWholeHours) {
    // The waits follow from claimed + 1: tier 2 has 600 seconds and tier 3 has 900, already passed
    // at 901. Tier 5 has 3600, of which 65 remain. In the last row the start lies 359825 seconds
    // ahead, and tier 1's 180 make 360005, or 100:00:05.
    struct Case {
        int claimed;
        long long waited;
        const char* shown;
        size_t cells;
    } cases[] = {
        {1, 0, "00:10:00后可领取", 3},
        {4, 3600 - 65, "00:01:05后可领取", 2},
        {2, 901, "可领取", 1},
        // A wait start ahead of the device clock: hours past 24 are not folded.
        {0, -(100 * 3600 + 5 - 180), "100:00:05后可领取", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        enterWaiting(c.claimed, c.waited);
        ASSERT_TRUE(open());
        EXPECT_EQ(timeText(), c.shown);
        EXPECT_EQ(cells(), c.cells);
    }
}

TEST_F(NewcomerGiftTipsTest, AtExactlyTheEndTheClaimIsAllowedAndStaysSo) {
    enterWaiting(2, 0);
    const long long end = now() + 900;
    // Exactly one second before the end, with no fraction, so the popup opens on its last waiting
    // text.
    app.setEpoch(static_cast<double>(end - 1));
    ASSERT_TRUE(open());
    EXPECT_EQ(timeText(), "00:00:01后可领取");
    // The next tick falls within the end's own second: nothing left.
    app.advance(1);
    EXPECT_EQ(timeText(), "可领取");
    // Stopped for good: a clock set back changes nothing.
    app.setEpoch(static_cast<double>(end - 600));
    app.advance(2);
    EXPECT_EQ(timeText(), "可领取");
    // The clock now reads about ten minutes before the end, so only the state kept from the
    // earlier tick lets this claim through.
    ASSERT_TRUE(app.tapIn(popup(), "Sure_Button"));
    EXPECT_EQ(claims(), Texts{"{\n\"role_id\":7,\n\"id\":3\n}\n"});
}

TEST_F(NewcomerGiftTipsTest, AReopenedPopupBeforeTheAnswerShowsTheTierJustClaimed) {
    // Tier 2 waits 600 seconds and all of them have passed, so the popup can be claimed from its
    // first tick.
    enterWaiting(1, 600);
    ASSERT_TRUE(open());
    ASSERT_TRUE(app.tapIn(popup(), "Sure_Button"));
    app.step();
    ASSERT_EQ(popup(), nullptr);
    ASSERT_TRUE(open());
    EXPECT_EQ(cells(), 3u);
    EXPECT_EQ(timeText(), "可领取");
    ASSERT_TRUE(app.tapIn(popup(), "Sure_Button"));
    // With no answer applied the role still has one gift claimed, so both requests carry id 2.
    EXPECT_EQ(claims(),
              (Texts{"{\n\"role_id\":7,\n\"id\":2\n}\n", "{\n\"role_id\":7,\n\"id\":2\n}\n"}));

    // The answer moves the hub on; the popup, read once, would not have.
    apply(Json::array({change(
              "roleMerge",
              {{"extend", {{"online_gift", "2"}, {"online_gift_time", std::to_string(now())}}}})}),
          Json::array({mora::test::FakeServer::event("get_newcomer_gift")}));
    // Two gifts are claimed now and the wait starts afresh, so tier 3 shows its full 900 seconds.
    ASSERT_TRUE(open());
    EXPECT_EQ(timeText(), "00:15:00后可领取");
}

TEST_F(NewcomerGiftTipsTest, WithoutARowThePopupRemovesItselfAndCloseRemovesIt) {
    enterWaiting(0, 0);
    // Opened past the last tier (the hub's button is hidden by then).
    mora::GlobalData::getInstance()->getRoleData()->setRoleExtendData("online_gift", 5);
    auto lost = mora::NewcomerGiftTips::create();
    lost->createLayerMenu();
    // Added after createLayerMenu(), in the order an opener uses, so the popup has a parent when
    // its delayed close runs.
    hub->addChild(lost);
    app.step(2);
    EXPECT_EQ(lost->getParent(), nullptr);

    // Back to a tier that exists, so the popup opened next stays until its close button is tapped.
    mora::GlobalData::getInstance()->getRoleData()->setRoleExtendData("online_gift", 0);
    ASSERT_TRUE(open());
    ASSERT_TRUE(app.tapIn(popup(), "Close_Button"));
    app.step();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(claims().empty());
}

}  // namespace
