// The daily check-in: one check-in in each slot of the service's day, each paid at once, and
// every refusal leaving the role as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/test/support/TestService.h"

using nlohmann::json;

namespace {

using Names = std::vector<std::string>;

// The service's day runs in UTC+8 (daily_reset.json).
constexpr int64_t kZone = 8 * 3600;
// 00:00 of the service's day that holds TestService::kNow.
constexpr int64_t kMidnight = (TestService::kNow + kZone) / 86400 * 86400 - kZone;

int64_t at(int hour, int minute, int day = 0) {
    return kMidnight + day * 86400 + hour * 3600 + minute * 60;
}

std::string package(const std::string& roleId, const std::string& number) {
    return "{\n\"role_id\":" + roleId + ",\n\"cishu\":" + number + "\n}\n";
}

struct CheckInPlayer {
    CheckInPlayer(TestService& service, const std::string& playerName)
        : ts(service), name(playerName) {
        roleId = ts.newRole(game, name);
        // Level 7, so that the gold tells the level apart from the check-in's number.
        ts.editRole(roleId, [](json& record, json&) { record["level"] = 7; });
        record();
    }
    json checkIn(int64_t number) {
        return checkInText(package(std::to_string(roleId), std::to_string(number)));
    }
    json checkInText(const std::string& text) { return game->callPackage(105, text); }
    // The role as the service keeps it, through a new entering.
    json record() { return TestClient::change(ts.enterGame(game, name), "role"); }

    TestService& ts;
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

}  // namespace

TEST(CheckIn, ThreeSlotsADayEachPaidAtOnceTheThirdWithGems) {
    TestService ts;
    CheckInPlayer p(ts, "签到者");
    const json start = p.record();
    const int64_t gold = start.at("gold"), gem = start.at("gem");

    struct Step {
        int hour, minute;
        int64_t number;
        const char* slot;
    } steps[] = {{11, 0, 1, "1"}, {12, 30, 2, "2"}, {19, 0, 3, "3"}};
    int64_t paid = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.number);
        ts.setNow(at(s.hour, s.minute));
        json answer = p.checkIn(s.number);
        EXPECT_EQ(answer.at("code"), 105);
        EXPECT_EQ(TestClient::eventNames(answer),
                  (Names{"check_In", "Update_Role", "Update_Main"}));
        paid += 7 * 1000 * s.number;
        json merge = TestClient::change(answer, "roleMerge");
        EXPECT_EQ(merge.at("gold"), gold + paid);
        EXPECT_EQ(merge.at("extend"),
                  (json{{"signed_num", std::to_string(s.number)}, {"signed_time", s.slot}}));
        EXPECT_EQ(merge.contains("gem"), s.number == 3);
    }
    const json end = p.record();
    EXPECT_EQ(end.at("gold"), gold + 7 * 6000);
    EXPECT_EQ(end.at("gem"), gem + 100);
    EXPECT_EQ(end.at("extend").at("signed_num"), "3");

    // The day is done until the service's midnight, which gives a new first check-in.
    ts.setNow(at(23, 59) + 59);
    EXPECT_EQ(TestClient::errorCode(p.checkIn(4)), "2009");
    ts.setNow(at(0, 0, 1));
    json next = p.checkIn(1);
    EXPECT_EQ(TestClient::change(next, "roleMerge").at("extend"),
              (json{{"signed_num", "1"}, {"signed_time", "1"}}));
}

TEST(CheckIn, AFirstCheckInInTheEveningIsTheDaysOnlyOne) {
    TestService ts;
    CheckInPlayer p(ts, "晚到者");
    ts.setNow(at(18, 0));
    EXPECT_EQ(TestClient::change(p.checkIn(1), "roleMerge").at("extend").at("signed_time"), "3");
    ts.setNow(at(23, 0));
    EXPECT_EQ(TestClient::errorCode(p.checkIn(2)), "3230");
    // Noon on the dot already belongs to the second slot.
    ts.setNow(at(12, 0, 1));
    EXPECT_EQ(TestClient::change(p.checkIn(1), "roleMerge").at("extend").at("signed_time"), "2");
}

TEST(CheckIn, EveryRefusalChangesNothing) {
    TestService ts;
    CheckInPlayer other(ts, "旁人");
    CheckInPlayer p(ts, "守规者");
    ts.setNow(at(11, 0));
    ASSERT_EQ(TestClient::eventNames(p.checkIn(1))[0], "check_In");
    const json before = p.record();

    const std::string own = std::to_string(p.roleId);
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {package(own, "1"), "3231"},  // the first again
        {package(own, "3"), "3231"},  // skipping one
        {package(own, "2"), "3230"},  // the morning's slot is used
        {package(own, "0"), "2009"},
        {package(own, "4"), "2009"},
        {package(own, "\"2\""), "2009"},
        {package(own, "2.0"), "2009"},
        {package(own, "99999999999999999999"), "2009"},
        {package(std::to_string(other.roleId), "2"), "2009"},
        {package("\"" + own + "\"", "2"), "2009"},
        {"{\"cishu\":2}", "2009"},
        {"role_id=" + own + "&cishu=2", "2009"},
        {"[" + own + ",2]", "2009"},
        {package(own, std::string(5000, '9')), "2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        json answer = p.checkInText(c.text);
        EXPECT_EQ(TestClient::errorCode(answer), c.code);
        EXPECT_EQ(TestClient::eventNames(answer), Names{"Error_Info"});
    }
    EXPECT_EQ(p.record(), before);
}
