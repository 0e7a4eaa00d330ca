// The daily check-in: when the local day allows one, the screen's marks, its request and the
// toasts of the answer, the day's end while the screen is open, and the offline summary's
// way in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/battle/BattleOfflineLayer.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/checkIn/CheckInTime.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::CheckInTime;
using mora::test::FakeServer;
using mora::test::FixedZone;
using mora::test::HubFixture;
using mora::test::Json;
using Texts = std::vector<std::string>;

// Most tests stay on this one local day, so a case differs just in its time of day and the day's
// reset stays out of the way.
long long on15th(int hour, int minute, int second = 0) {
    return FixedZone::at(2026, 6, 15, hour, minute, second);
}

// The tests set the clock and the role's two counters, then either call CheckInTime directly or
// build the hub and work the screen by taps.
class CheckInTest : public HubFixture {
protected:
    // A role that checked in `done` times today, the last in slot `slot`.
    void enterSigned(int done, int slot) {
        // The counters are written as strings into the role's extend data, which lets a test enter
        // with values outside 0 to 3.
        Json role = baseRole();
        role["extend"]["signed_num"] = std::to_string(done);
        role["extend"]["signed_time"] = std::to_string(slot);
        enter(role);
    }
    mora::RoleData* role() const { return mora::GlobalData::getInstance()->getRoleData(); }
    // Reads the stored text and not CheckInTime::counter(), so a test sees what the role really
    // holds: a stored 7 is "7" here, although it is treated as 3.
    std::string counter(const char* key) const { return role()->getRoleExtendData(key); }

    // EXPECT and not ASSERT, because ASSERT needs a function without a return value. If the screen
    // did not open the result is null, and the callers assert on that.
    mora::CheckInLayer* openScreen() {
        EXPECT_TRUE(app.tap("CheckIn_Button"));
        app.step();
        return screen();
    }
    mora::CheckInLayer* screen() const { return hubChild<mora::CheckInLayer>(); }
    // Reads the visibility of the widgets themselves, so it needs an open screen.
    std::vector<bool> marks() const {
        std::vector<bool> shown;
        for (int n = 1; n <= 3; ++n)
            shown.push_back(screen()->findDeep("checkIn_over_" + std::to_string(n))->isVisible());
        return shown;
    }
    Texts sent() const { return packagesSent(105); }
    // The service's answer: the new counters, then "check_In".
    void answered(int done, int slot) {
        // Both counters come in the same answer as the event, and the screen's marks and reward
        // are worked out from them when the event is heard.
        apply(Json::array({change("roleMerge", {{"extend",
                                                 {{"signed_num", std::to_string(done)},
                                                  {"signed_time", std::to_string(slot)}}}})}),
              Json::array({FakeServer::event("check_In")}));
    }
    // Counts the listeners of an event over the whole client, not just the screen's, so tests
    // compare it with an earlier count.
    size_t listeners(const char* event) const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    }

    FixedZone zone;
};

TEST_F(CheckInTest, TheSlotOfTheLastCheckInMustBeOverStrictly) {
    // No check-ins done, so the count never refuses and the result depends on the slot and the
    // time alone.
    enterSigned(0, 0);
    struct Case {
        int slot;
        long long now;
        bool allowed;
    } cases[] = {
        {0, on15th(0, 0, 1), true},
        {0, on15th(23, 59, 59), true},
        {1, on15th(11, 30), false},
        {1, on15th(12, 0, 0), false},
        {1, on15th(12, 0, 1), true},
        {2, on15th(17, 59, 59), false},
        {2, on15th(18, 0, 0), false},
        {2, on15th(18, 0, 1), true},
        {3, on15th(18, 0, 1), false},
        {3, on15th(23, 59, 59), false},
        // A value the server never writes counts as the last slot.
        {7, on15th(12, 30), false},
        {-1, on15th(19, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " at " + std::to_string(c.now));
        // The day's end is shared by the whole run. Emptying it makes each case begin like a fresh
        // start, with no reset caused by an end left over from elsewhere.
        mora::checkInTime.reset();
        role()->setRoleExtendData("signed_time", c.slot);
        app.setEpoch(static_cast<double>(c.now));
        EXPECT_EQ(CheckInTime::check(), c.allowed);
        // check() must not tidy up the stored value: 7 is read as slot 3, which at 12:30 is not
        // over, but the role still holds "7".
        EXPECT_EQ(counter("signed_time"), std::to_string(c.slot));
    }
}

TEST_F(CheckInTest, TheDayEndIsFoundOnceAndOnlyTheResettingCallIsTold) {
    enterSigned(2, 2);
    int told = 0;
    // The first call of a run sets the day's end and leaves the server's counters.
    app.setEpoch(static_cast<double>(on15th(10, 0)));
    CheckInTime::reset([&] { ++told; });
    EXPECT_EQ(mora::checkInTime, on15th(23, 59, 59));
    EXPECT_EQ(counter("signed_num"), "2");
    // The end itself is not past the end, so the call at 23:59:59 must tell nobody.
    app.setEpoch(static_cast<double>(on15th(23, 59, 59)));
    CheckInTime::reset([&] { ++told; });
    EXPECT_EQ(told, 0);

    app.setEpoch(static_cast<double>(on15th(23, 59, 59) + 1));
    CheckInTime::reset([&] { ++told; });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(counter("signed_num"), "0");
    EXPECT_EQ(counter("signed_time"), "0");
    EXPECT_EQ(mora::checkInTime, std::nullopt);
    // The clock has not moved, but the call before emptied the stored end. This one sets the end
    // of the new day, and so the function is not called again.
    CheckInTime::reset([&] { ++told; });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(mora::checkInTime, FixedZone::at(2026, 6, 16, 23, 59, 59));

    // After midnight check() resets silently and allows the day's first check-in.
    role()->setRoleExtendData("signed_num", 3);
    // Both counters are at their last value, which would refuse a check-in on the same day. The
    // end stored above is that of the day before this clock, so check() clears them before
    // reading.
    role()->setRoleExtendData("signed_time", 3);
    app.setEpoch(static_cast<double>(FixedZone::at(2026, 6, 17, 0, 0, 5)));
    EXPECT_TRUE(CheckInTime::check());
    EXPECT_EQ(counter("signed_num"), "0");
}

TEST_F(CheckInTest, SlotEndsAreMadeWithDaylightSavingTimeOff) {
    // In a zone that keeps summer time, noon "with it off" is 13:00 on the summer clock.
    FixedZone paris("CET-1CEST,M3.5.0,M10.5.0/3");
    enterSigned(1, 1);
    // 12:30 on the summer clock is 11:30 with summer time off, so slot 1 is still running. One
    // second past 13:00 it is over.
    app.setEpoch(static_cast<double>(on15th(12, 30)));
    EXPECT_FALSE(CheckInTime::check());
    app.setEpoch(static_cast<double>(on15th(13, 0, 1)));
    EXPECT_TRUE(CheckInTime::check());
}

TEST_F(CheckInTest, ATapSendsTheNextCheckInAndTheAnswerMarksAndTellsTheReward) {
    // At 19:00 slot 2 has been over since 18:00, so with two check-ins done the third is due.
    app.setEpoch(static_cast<double>(on15th(19, 0)));
    enterSigned(2, 2);
    build();
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(server.requests().empty());

    // The number sent is the count done plus one, 2 + 1 = 3. It is the same for both taps because
    // the role's counter has not changed in between.
    ASSERT_TRUE(app.tapIn(screen(), "check_in"));
    ASSERT_TRUE(app.tapIn(screen(), "check_in"));
    // Nothing changes before the answer, so the second tap asks again.
    EXPECT_EQ(sent(), (Texts{"{\n\"role_id\":7,\n\"cishu\":3\n}\n",
                             "{\n\"role_id\":7,\n\"cishu\":3\n}\n"}));
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(toasts().empty());

    answered(3, 3);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    // Level 20: 20 × 1000 × 3 gold, and the third check-in's gems.
    EXPECT_EQ(toasts(), (Texts{"获得金币*60000", "获得元宝*100"}));
    const auto shown = mora::test::shownToasts();
    // The toast is made of several runs, and the size is asserted before the second one is read
    // for its gold colour.
    ASSERT_EQ(shown[0].runs.size(), 3u);
    EXPECT_EQ(shown[0].runs[1].color, engine::Color3B(255, 225, 61));
}

TEST_F(CheckInTest, AUsedSlotIsToldWithItsEndAndNothingIsSent) {
    struct Case {
        int slot;
        long long now;
        const char* tip;
    } cases[] = {
        {1, on15th(11, 30), "0~12时段已经签到,请12点后再来"},
        {1, on15th(12, 0, 0), "12~18时段已经签到,请18点后再来"},
        {2, on15th(17, 0), "12~18时段已经签到,请18点后再来"},
        {3, on15th(18, 30), "18~24时段已经签到,请24点后再来"},
    };
    // The screen is opened once, at 8:00 with slot 1 used. The cases then move the clock forward
    // within the same day and set the slot on the role directly.
    app.setEpoch(static_cast<double>(on15th(8, 0)));
    enterSigned(1, 1);
    build();
    ASSERT_TRUE(openScreen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        app.setEpoch(static_cast<double>(c.now));
        role()->setRoleExtendData("signed_time", c.slot);
        ASSERT_TRUE(app.tapIn(screen(), "check_in"));
        // Toasts pile up over the cases, so the newest is compared. The list must hold something
        // before back() is called on it.
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), c.tip);
    }
    // Checked once after the loop: a package from any of the four taps would show up here.
    EXPECT_TRUE(server.requestsOf("package").empty());
}

TEST_F(CheckInTest, OpenAcrossMidnightTheMarksGoWithinASecond) {
    // Two seconds before midnight. Another 1.5 seconds reach 23:59:59.5, still the last second of
    // the day; one more reaches 00:00:00.5, by which time the screen's test, made once a second,
    // has found the end.
    app.setEpoch(static_cast<double>(on15th(23, 59, 58)));
    enterSigned(2, 3);
    build();
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));
    app.advance(1.5);
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(toasts().empty());
    app.advance(1.0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(toasts(), Texts{"签到已经重置"});
    EXPECT_EQ(counter("signed_num"), "0");

    // The count is back at 0, so the same open screen now asks for check-in 1. It does not have to
    // be closed and opened again.
    ASSERT_TRUE(app.tapIn(screen(), "check_in"));
    EXPECT_EQ(sent(), Texts{"{\n\"role_id\":7,\n\"cishu\":1\n}\n"});
}

TEST_F(CheckInTest, MoreThanThreeCheckInsShowThreeMarksAndOfferNoMore) {
    app.setEpoch(static_cast<double>(on15th(13, 0)));
    // Nine is outside 0 to 3 and is read as 3. Without that, the screen would look for a fourth
    // mark.
    enterSigned(9, 1);
    build();
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    // The slot of the last one is over, but the count is taken as the day's third.
    ASSERT_TRUE(app.tapIn(screen(), "check_in"));
    // The refusal rests on the count alone here, since slot 1 ended at 12:00:00 and it is 13:00.
    EXPECT_TRUE(server.requestsOf("package").empty());
    EXPECT_EQ(toasts(), Texts{"12~18时段已经签到,请18点后再来"});
}

TEST_F(CheckInTest, ClosingTakesOnlyTheScreensListenerAndTellsNoBadge) {
    app.setEpoch(static_cast<double>(on15th(9, 0)));
    enterSigned(0, 0);
    build();
    // Taken with the hub built but the screen not yet open, so listeners that are already there do
    // not disturb the counts below.
    const size_t before = listeners("check_In");
    int badgeChecks = 0;
    mora::ListenerList badges;
    badges.add("Check_New_Tip", [&] { ++badgeChecks; });
    // A second listener of the same event, owned by the test. With the screen's own that makes two
    // more than before; after closing, this one must be left, which shows that the screen did not
    // drop every listener of "check_In".
    mora::ListenerList other;
    other.add("check_In", [] {});

    ASSERT_TRUE(openScreen());
    EXPECT_EQ(listeners("check_In"), before + 2);
    ASSERT_TRUE(app.tapIn(screen(), "Close_Button"));
    app.step();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(listeners("check_In"), before + 1);
    // The badge listener was added before the screen opened, so a check raised by opening or by
    // closing it would have been counted.
    EXPECT_EQ(badgeChecks, 0);
}

TEST_F(CheckInTest, TheOfflineSummaryOffersTheCheckInOnlyWhenOneIsDue) {
    struct Case {
        int slot;
        long long now;
        bool offered;
    } cases[] = {{0, on15th(9, 0), true}, {1, on15th(11, 0), false}, {1, on15th(13, 0), true}};
    // Each case enters a role and builds the hub again. The slot also serves as the number of
    // check-ins done: none yet, or one made in slot 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        app.setEpoch(static_cast<double>(c.now));
        enterSigned(c.slot, c.slot);
        // Emptied before the hub is built, so the day's end is worked out afresh from this case's
        // clock.
        mora::checkInTime.reset();
        build();
        mora::BattleOfflineLayer* summary = app.sceneChild<mora::BattleOfflineLayer>();
        ASSERT_TRUE(summary);
        // The summary is shown by hand, since the test is about what closing it leads to and not
        // about when it appears.
        summary->setVisible(true);
        ASSERT_TRUE(app.tapIn(summary, "Close_Button"));
        app.step();
        EXPECT_FALSE(summary->isVisible());
        // At 11:00 slot 1 is still running, so closing just hides the summary. At 9:00 with
        // nothing done, and at 13:00 with slot 1 over, it has to open the check-in screen.
        EXPECT_EQ(screen() != nullptr, c.offered);
    }
}

}  // namespace
