// The activity hall on the service, against the shipped tables: the fund (rows 1-5 at levels
// 10-50), the recharge rows 6-9, the spending rows 10-13 in the first seven days after the
// opening, the login rows 14-20, and the month cards 201 / 202 (25 and 50 yuan, 100 and 220
// gems a day) bought through the auto test payment. A new role holds 50 gems at level 1.
#include <gtest/gtest.h>

#include <fstream>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr int64_t kDay = 24 * 3600;

// Each test gets its own service with a new role already in the game. Tests set the role's figures
// through edit(), move the clock with ts.advance(), and read the outcome from the answers of the
// requests.
class ActivityHallTest : public ::testing::Test {
protected:
    // An empty config stands for the default tables. Both options must be set here, before the
    // service is built, which is why the derived fixtures pass them through this constructor.
    explicit ActivityHallTest(std::filesystem::path config = {}, bool quiet = true)
        : ts(std::move(config), [quiet](mserver::Service::Options& o) {
              o.testPayment = mserver::TestPayment::Auto;
              o.quietActivityBadge = quiet;
          }) {}

    // Turns the answer's list into an object from award id to state, so that a test can compare a
    // whole activity at once. In these tests 1 is ready to claim, 0 is taken and -1 is not
    // reached.
    json states(int activity) {
        json out = json::object();
        const json answer = game->call("getActivityAwardstate", {{"activityId", activity}});
        for (const json& s : TestClient::change(answer, "awardStates"))
            out[std::to_string(s.at("id").get<int>())] = s.at("state");
        return out;
    }
    json claim(int activity, int id) {
        return game->call("getActivityAward", {{"activityId", activity}, {"awardId", id}});
    }
    json cards() { return TestClient::change(game->call("getMonthCardAwardState"), "monthCards"); }
    json cardClaim(int type) { return game->call("getMonthCardAward", {{"cardType", type}}); }
    json enter() { return ts.enterGame(game, "活动家"); }
    json role() { return TestClient::change(enter(), "role"); }
    // The change goes to the stored role, so the client enters again before the test goes on.
    void edit(const std::function<void(json&, json&)>& change) {
        ts.editRole(roleId, change);
        enter();
    }
    // An id without an entry gives null, and at() on null throws, so a missing entry fails the
    // test instead of passing unseen.
    static json windowOf(const json& enterAnswer, int id) {
        for (const json& w : TestClient::change(enterAnswer, "activityTimes"))
            if (w.at("id") == id) return w;
        return nullptr;
    }

    // The order of these members matters: roleId is initialised by a call that needs the service
    // and the client pointer, so both must be declared before it.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "活动家");
};

TEST_F(ActivityHallTest, TheFundIsBoughtOnceAndItsLevelRowsClaimedOnce) {
    // The role's first 50 gems do not pay for the fund.
    EXPECT_EQ(TestClient::errorCode(game->call("buyGrowGem")), "3001");
    EXPECT_EQ(states(100)["1"], -1) << "not bought, not reached";
    edit([](json& record, json&) {
        record["gem"] = 1500;
        record["level"] = 20;
    });
    const json bought = game->call("buyGrowGem");
    ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
    EXPECT_EQ(TestClient::eventNames(bought),
              (Events{"Buy_Grow_Gem", "Update_Role", "Update_Main"}));
    // The fund costs 1000: 1500 gems become 500, and the same 1000 is added to totalCost, the
    // figure the spending rows go by.
    EXPECT_EQ(TestClient::change(bought, "roleMerge").at("gem"), 500);
    EXPECT_EQ(TestClient::change(bought, "roleMerge").at("totalCost"), 1000);
    EXPECT_EQ(TestClient::errorCode(game->call("buyGrowGem")), "3238");
    EXPECT_EQ(role().at("gem"), 500) << "a second fund costs nothing";

    // Level 20 reaches rows 1 and 2, at levels 10 and 20; the bought fund alone does not open the
    // three rows above.
    EXPECT_EQ(states(100), json({{"1", 1}, {"2", 1}, {"3", -1}, {"4", -1}, {"5", -1}}));
    const json taken = claim(100, 1);
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::eventNames(taken),
              (Events{"Get_Activity_Award", "Get_Item_Msg", "Update_Role", "Update_Main"}));
    // The message announces the 100 gems that take the role from 500 to 600.
    EXPECT_EQ(taken.at("events").at(1).at("message"), "4#1|100");
    EXPECT_EQ(TestClient::change(taken, "roleMerge").at("gem"), 600);
    EXPECT_EQ(states(100)["1"], 0);

    struct Case {
        const char* what;
        int activity, id;
        const char* code;
    } refused[] = {
        {"taken", 100, 1, "3238"},
        {"not reached", 100, 3, "3237"},
        {"another activity's row", 101, 2, "3236"},
        {"no such row", 100, 99, "3236"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestClient::errorCode(claim(c.activity, c.id)), c.code);
    }
    // A request without awardId is refused as malformed, with a code of its own.
    EXPECT_EQ(TestClient::errorCode(game->call("getActivityAward", {{"activityId", 100}})), "2009");
    EXPECT_EQ(role().at("gem"), 600) << "the refusals changed nothing";
}

TEST_F(ActivityHallTest, RechargeSpendingAndLoginRowsFollowTheirFigures) {
    // The two totals are written directly, so no order or purchase is needed to reach the rows.
    edit([](json& record, json&) {
        record["totalCharge"] = 500;
        record["totalCost"] = 100;
    });
    EXPECT_EQ(states(101), json({{"6", 1}, {"7", 1}, {"8", -1}, {"9", -1}}));
    EXPECT_EQ(states(102), json({{"10", 1}, {"11", -1}, {"12", -1}, {"13", -1}}));
    EXPECT_EQ(states(103)["14"], 1);
    EXPECT_EQ(states(103)["15"], -1);
    ASSERT_EQ(TestClient::errorCode(claim(101, 7)), "");
    EXPECT_EQ(states(101)["7"], 0);

    // The clock alone does not add a login day; the role has to enter on the new day, and the
    // second entry below adds nothing.
    ts.advance(kDay);
    enter();
    EXPECT_EQ(states(103)["15"], 1) << "a second day with an entry";
    enter();
    EXPECT_EQ(states(103)["16"], -1) << "two entries on one day count once";

    // The spending activity runs for the first seven days after the opening.
    const json entered = enter();
    // The table counts seconds from the opening, while the answer gives absolute times. The end is
    // the last second of the seventh day: 7 * 86400 - 1 = 604799.
    EXPECT_EQ(windowOf(entered, 102), json({{"id", 102},
                                            {"start", TestService::kNow},
                                            {"end", TestService::kNow + 604799},
                                            {"isNew", true}}));
    EXPECT_EQ(windowOf(entered, 101).at("start"), 0) << "no window: always open";
    // Together with the day advanced above this is eight days after the opening, past the end of
    // the window.
    ts.advance(7 * kDay);
    enter();
    EXPECT_EQ(TestClient::errorCode(claim(102, 10)), "3235");
    // The closed window refuses the claim but leaves the row's own state alone.
    EXPECT_EQ(states(102)["10"], 1) << "closed, not taken";
}

TEST_F(ActivityHallTest, AMonthCardRunsThirtyDaysWithItsGemsOnceADay) {
    EXPECT_EQ(cards(), json::parse(R"([{"buyTime":0,"state":-1},{"buyTime":0,"state":-1}])"));
    EXPECT_EQ(TestClient::errorCode(cardClaim(250)), "3239");
    ASSERT_EQ(
        TestClient::errorCode(game->call("createOrder", {{"chargeCode", 201}, {"money", 25}})), "");
    // The card is bought by the payment and not by the order's answer, so the push is awaited
    // before the cards are read.
    game->takePush(std::chrono::milliseconds(2000));
    EXPECT_EQ(cards(),
              json::parse(R"([{"buyTime":1700000000,"state":1},{"buyTime":0,"state":-1}])"));
    EXPECT_EQ(
        TestClient::errorCode(game->call("createOrder", {{"chargeCode", 201}, {"money", 25}})),
        "3238")
        << "no second order while the card runs";

    const json taken = cardClaim(250);
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::eventNames(taken),
              (Events{"Get_Item_Msg", "Get_MonthCard_Award", "Update_Role", "Update_Main"}));
    EXPECT_EQ(taken.at("events").at(0).at("message"), "4#1|100");
    // 50 gems at the start and 100 for the day make 150, so buying the card credits no gems by
    // itself.
    EXPECT_EQ(TestClient::change(taken, "roleMerge").at("gem"), 150);
    EXPECT_EQ(cards().at(0).at("state"), 0);
    // Three different refusals: the day's gems are taken, the other card is not owned, and 300 is
    // no card type at all.
    EXPECT_EQ(TestClient::errorCode(cardClaim(250)), "3238");
    EXPECT_EQ(TestClient::errorCode(cardClaim(500)), "3239");
    EXPECT_EQ(TestClient::errorCode(cardClaim(300)), "2009");

    // The day of purchase counts as the first, so 29 days later is the thirtieth and one more day
    // ends the card.
    ts.advance(29 * kDay);
    EXPECT_EQ(cards().at(0).at("state"), 1) << "the thirtieth day";
    ASSERT_EQ(TestClient::errorCode(cardClaim(250)), "");
    ts.advance(kDay);
    EXPECT_EQ(cards().at(0).at("state"), -1) << "ended";
    EXPECT_EQ(TestClient::errorCode(cardClaim(250)), "3239");
    // 50 + 100 + 100: the days between the two claims are lost, not paid out later.
    EXPECT_EQ(role().at("gem"), 250);
    // Once the card has ended, the order that was refused while it ran is accepted again.
    EXPECT_EQ(
        TestClient::errorCode(game->call("createOrder", {{"chargeCode", 201}, {"money", 25}})), "");
}

TEST_F(ActivityHallTest, TheHubBadgeStaysQuietWhileTheFlagsFollowRealState) {
    const json entered = enter();
    // The quiet option holds down just the role's newActivity; the isNew flag of each activity
    // still shows that login row 14 can be claimed.
    EXPECT_EQ(TestClient::change(entered, "role").at("newActivity"), 0);
    EXPECT_EQ(windowOf(entered, 103).at("isNew"), true) << "the first login day waits";
    EXPECT_EQ(windowOf(entered, 100).at("isNew"), false);
    EXPECT_EQ(windowOf(entered, 0).at("isNew"), false);
}

// The same fixture with the quiet option off, so newActivity follows the waiting awards.
class LoudBadgeTest : public ActivityHallTest {
protected:
    LoudBadgeTest() : ActivityHallTest({}, false) {}
};

// For a new role the first login row is the one award waiting, so claiming it puts out both the
// role's flag and the activity's own, within the same answer.
TEST_F(LoudBadgeTest, TheHubBadgeLightsWhileAnAwardWaitsAndGoesOutWhenTaken) {
    EXPECT_EQ(role().at("newActivity"), 1);
    const json taken = claim(103, 14);
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::change(taken, "roleMerge").at("newActivity"), 0);
    EXPECT_EQ(windowOf(taken, 103).at("isNew"), false);
}

// Replaces the whole file, so activities 100 and 103 have no row and therefore no window.
std::filesystem::path backwardsWindow() {
    auto dir = TestService::copyOfShippedTables("hall-window");
    std::ofstream(dir / "activity_time.json")
        << R"([{"id":101,"start":100,"end":50},{"id":102,"start":0,"end":604799}])";
    return dir;
}

class BackwardsWindowTest : public ActivityHallTest {
protected:
    BackwardsWindowTest() : ActivityHallTest(backwardsWindow()) {}
};

TEST_F(BackwardsWindowTest, AWindowEndingBeforeItStartsIsClosed) {
    edit([](json& record, json&) { record["totalCharge"] = 100; });
    // 75 lies between the end at 50 and the start at 100, so a check that swapped the two bounds
    // would wrongly find the activity open.
    ts.advance(75);
    EXPECT_EQ(TestClient::errorCode(claim(101, 6)), "3235");
    EXPECT_EQ(TestClient::errorCode(claim(103, 14)), "") << "the others stay open";
}

}  // namespace
