// Screenshots of the daily gifts from the hub's buttons: the check-in with two of the day's
// three marks and the reward toasts of the third, and the newcomer gift while it counts
// down and when it may be claimed.
#include <gtest/gtest.h>

#include <string>

#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/newcomerGift/NewcomerGiftTips.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ShotFixture.h"

namespace {

using mora::test::FakeServer;
using mora::test::FixedZone;
using mora::test::Json;

class DailyShots : public artshots::ShotFixture<mora::test::HubFixture> {
protected:
    // Tiers claimed, and the seconds waited for the next.
    void openNewcomerGift(int claimed, long long waited) {
        enterWaitingForGift(claimed, waited);
        build();
        tapIn(hub.get(), "Newcomer_Button");
        ASSERT_TRUE(hubChild<mora::NewcomerGiftTips>());
    }

    FixedZone zone;
};

TEST_F(DailyShots, CheckInBeforeAndAfterTheEveningMark) {
    app.setEpoch(static_cast<double>(FixedZone::at(2026, 6, 15, 19, 0)));
    Json role = baseRole();
    role["extend"]["signed_num"] = "2";
    role["extend"]["signed_time"] = "2";
    enter(role);
    build();
    tapIn(hub.get(), "CheckIn_Button");
    auto* screen = hubChild<mora::CheckInLayer>();
    ASSERT_TRUE(screen);
    shot("270-check-in");
    apply(Json::array(
              {change("roleMerge", {{"extend", {{"signed_num", "3"}, {"signed_time", "3"}}}})}),
          Json::array({FakeServer::event("check_In")}));
    app.advance(0.5);
    shot("271-check-in-done");
}

TEST_F(DailyShots, NewcomerGiftWaiting) {
    openNewcomerGift(2, 100);
    shot("272-newcomer-gift-waiting");
}

TEST_F(DailyShots, NewcomerGiftReady) {
    openNewcomerGift(3, 2000);
    shot("273-newcomer-gift-ready");
}

}  // namespace
