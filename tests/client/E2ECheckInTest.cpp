// The newcomer gift and the daily check-in against the local service over loopback, on fake
// clocks in the service's zone: the hub's newcomer countdown and claim, three check-ins on
// one day with their toasts, a used slot told without a request, and the next day's first
// check-in after the screen found midnight.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/newcomerGift/NewcomerGiftTips.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/FixedZone.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/RichToasts.h"

namespace {

using mora::test::FixedZone;

constexpr double kWallLimit = 30;

class E2ECheckIn : public entry_test::LocalServiceFixture {
protected:
    E2ECheckIn()
        : LocalServiceFixture(11, {"check_In", "get_newcomer_gift", "Update_Main"}, kWallLimit) {}

    std::string text(const char* name) const {
        auto* t = app.find<engine::ui::Text>(name);
        return t ? t->getString() : "";
    }
    template <class T>
    T* onHub() const {
        for (const auto& child : hub()->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    std::vector<bool> marks() const {
        std::vector<bool> shown;
        for (int n = 1; n <= 3; ++n)
            shown.push_back(onHub<mora::CheckInLayer>()
                                ->findDeep("checkIn_over_" + std::to_string(n))
                                ->isVisible());
        return shown;
    }
    static bool toasted(const std::string& whole) {
        for (const std::string& t : mora::test::shownToastTexts())
            if (t == whole) return true;
        return false;
    }
    // Jumps both clocks to a wall-clock time of the day the test plays on (15 November 2023,
    // the harness's first day, in the service's zone) or a later one.
    void clockTo(int hour, int minute, int day = 15) {
        setEpoch(static_cast<double>(FixedZone::at(2023, 11, day, hour, minute)));
        app.step();
        syncService();
    }
    // The service reads its clock when a request arrives, which may be before the next
    // frame of waitFor: it is put level with the device before every request.
    void syncService() { serverNow = static_cast<int64_t>(app.epoch()); }
    // A tap on the check-in button that the service answers.
    void checkInAnswered() {
        const size_t before = times("check_In");
        syncService();
        ASSERT_TRUE(app.tapIn(onHub<mora::CheckInLayer>(), "check_in"));
        ASSERT_TRUE(waitFor([&] { return times("check_In") > before; })) << errors.size();
    }
    mora::RoleData* role() const { return mora::GlobalData::getInstance()->getRoleData(); }
    std::string gold() const { return mora::int2string(role()->getGold()); }

    FixedZone zone;
};

TEST_F(E2ECheckIn, TheNewcomerGiftThenADayOfCheckInsAndTheNextDaysFirst) {
    ASSERT_TRUE(started);
    clockTo(10, 55);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("checker", "签到侠"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));

    // The first gift's wait runs from the role's creation.
    const long long waitStart = role()->getRoleExtendNumber("online_gift_time");
    setEpoch(static_cast<double>(waitStart + 180));
    app.advance(1.1);
    syncService();
    EXPECT_EQ(text("gift_time"), "可领取");
    const int gems = role()->getGem();
    ASSERT_TRUE(app.tap("Newcomer_Button"));
    app.step();
    ASSERT_TRUE(onHub<mora::NewcomerGiftTips>());
    EXPECT_EQ(text("time"), "可领取");
    ASSERT_TRUE(app.tapIn(onHub<mora::NewcomerGiftTips>(), "Sure_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("get_newcomer_gift"); })) << errors.size();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(onHub<mora::NewcomerGiftTips>(), nullptr);
    EXPECT_TRUE(toasted("领取成功"));
    EXPECT_EQ(role()->getGem(), gems + 288);
    EXPECT_EQ(text("Gem_Label"), mora::int2string(gems + 288));
    app.advance(1.1);
    const std::set<std::string> nextWait = {"00:10:00", "00:09:59", "00:09:58"};
    EXPECT_TRUE(nextWait.count(text("gift_time"))) << text("gift_time");

    // The morning's check-in: its mark, its toast, the gold in the summary.
    clockTo(11, 0);
    ASSERT_TRUE(app.tap("CheckIn_Button"));
    app.step();
    ASSERT_TRUE(onHub<mora::CheckInLayer>());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    ASSERT_NO_FATAL_FAILURE(checkInAnswered());
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(toasted("获得金币*" + std::to_string(role()->getLevel() * 1000)));
    EXPECT_EQ(text("Gold_Label"), gold());

    // The slot is used: told on the client, nothing asked of the service.
    ASSERT_TRUE(app.tapIn(onHub<mora::CheckInLayer>(), "check_in"));
    EXPECT_TRUE(toasted("0~12时段已经签到,请12点后再来"));
    app.advance(0.5);
    EXPECT_EQ(times("check_In"), 1u);
    EXPECT_TRUE(errors.empty());

    clockTo(12, 30);
    ASSERT_NO_FATAL_FAILURE(checkInAnswered());
    EXPECT_TRUE(toasted("获得金币*" + std::to_string(role()->getLevel() * 2000)));
    clockTo(19, 0);
    const int gemsBefore = role()->getGem();
    ASSERT_NO_FATAL_FAILURE(checkInAnswered());
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(toasted("获得金币*" + std::to_string(role()->getLevel() * 3000)));
    EXPECT_TRUE(toasted("获得元宝*100"));
    EXPECT_EQ(role()->getGem(), gemsBefore + 100);
    EXPECT_EQ(text("Gold_Label"), gold());
    EXPECT_TRUE(errors.empty());

    // Past midnight the open screen clears its marks, and the service takes a new first one.
    clockTo(0, 0, 16);
    app.advance(1.1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(toasted("签到已经重置"));
    ASSERT_NO_FATAL_FAILURE(checkInAnswered());
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(role()->getRoleExtendData("signed_num"), "1");
    EXPECT_EQ(role()->getRoleExtendData("signed_time"), "1");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
