// The activity data handler: its award reader against the landed one, the open test, the
// relays (each once after a rebuild, the award states to the activity asked last) and the
// seven-day list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/AwardString.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/ActivityAnswers.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::ActivityDataHandler;
using mora::AwardItem;
using mora::AwardItemList;
using mora::test::FakeServer;
using mora::test::HubFixture;
using mora::test::Json;
using mora::test::activity::sevenDayTask;

// Enters the game with a base role and builds the handlers, then lets a test play server answers
// and count the events they raise. count() has to come before the answers it should see. An event
// that was never raised has no entry in raised, so an empty map means that none of the counted
// events came.
class ActivityDataHandlerTest : public HubFixture {
protected:
    ActivityDataHandlerTest() {
        enter(baseRole());
        mora::moraSingleHandlerDefine();
    }
    ActivityDataHandler* handler() const { return mora::activityHandler.get(); }
    // Counts the named events raised from now on.
    void count(const std::vector<std::string>& names) {
        for (const auto& name : names) heard.add(name, [this, name] { ++raised[name]; });
    }
    // Delivers the data changes and the named event in one answer; without changes the event comes
    // alone, as when only the relaying matters.
    void answer(const std::string& event, Json changes = Json::array()) {
        apply(changes, Json::array({FakeServer::event(event)}));
    }

    mora::ListenerList heard;
    std::map<std::string, int> raised;
};

// Each text is read twice, by the handler's parser and by readAwardEntries(), and both must give
// the same entries. "4#1|288" reads as type 4, id 1, count 288. Empty pieces between or after
// commas add nothing, a count of 0 is kept, and an entry without a count is dropped.
TEST_F(ActivityDataHandlerTest, TheAwardReaderSplitsAsTheLandedReaderDoes) {
    struct Case {
        const char* text;
        AwardItemList items;
    } cases[] = {
        {"", {}},
        {"4#1|288", {{4, 1, 288}}},
        {"4#1|288,1#1020|5", {{4, 1, 288}, {1, 1020, 5}}},
        {"4#1|288,", {{4, 1, 288}}},
        {"4#1|288,,", {{4, 1, 288}}},
        {"4#1|288,,1#1020|5", {{4, 1, 288}, {1, 1020, 5}}},
        {"4#2|0", {{4, 2, 0}}},
        // Noise and numbers past the int range: the entry that does not fit is skipped.
        {"x4#1|2,#|,2#2211|1", {{4, 1, 2}, {2, 2211, 1}}},
        {"4#1|99999999999,1#1020|5", {{1, 1020, 5}}},
        {"4#1|", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AwardItemList items = ActivityDataHandler::parseAwardStr(c.text);
        EXPECT_EQ(items, c.items);
        const auto landed = mora::readAwardEntries(c.text);
        // The sizes must match before the loop, which indexes both lists by the same i.
        ASSERT_EQ(landed.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ((AwardItem{landed[i].type, landed[i].id, landed[i].count}), items[i]);
    }
}

// Both ends of the window count as open: a window that starts or ends exactly now is open, one
// that ended a second ago or starts in a second is closed. A start of 0 means open whatever the
// end says, as the first case shows with an end ten seconds past.
TEST_F(ActivityDataHandlerTest, AnActivityIsOpenInItsWindowOnTheServersClock) {
    // The device runs 100 s ahead of the server.
    const long long serverNow = 1800000000;
    // The device clock reads 1800000100 when the server reports 1800000000. The handler has to
    // take the difference of 100 off again, or the cases one second outside the window would come
    // out wrong.
    app.setEpoch(static_cast<double>(serverNow + 100));
    apply(Json::array({change("serverTime", serverNow)}));
    ASSERT_EQ(mora::GlobalData::getInstance()->getLoginTimeDifference(), 100);
    EXPECT_EQ(ActivityDataHandler::serverNow(), serverNow);
    struct Case {
        long long start, end;
        bool open;
    } cases[] = {
        {0, serverNow - 10, true},
        {serverNow, serverNow + 1000, true},
        {serverNow - 1000, serverNow, true},
        {serverNow - 1001, serverNow - 1, false},
        {serverNow + 1, serverNow + 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start - serverNow) + ".." +
                     std::to_string(c.end - serverNow));
        // Each case sends a new window for the same activity 102, so the handler must answer from
        // the latest one.
        apply(Json::array({change(
            "activityTimes",
            Json::array({{{"id", 102}, {"start", c.start}, {"end", c.end}, {"isNew", false}}}))}));
        EXPECT_EQ(handler()->isActivityOpen(102), c.open);
    }
    // An activity the server named no window for starts at 0.
    EXPECT_TRUE(handler()->isActivityOpen(100));
}

// Opening award types 0 and 6 have no list, nor has activity 104; a null pointer tells the caller
// so. The counts checked here are those of the game's tables and change with them.
TEST_F(ActivityDataHandlerTest, TheTablesAreReadIntoListsByActivityAndType) {
    ASSERT_TRUE(handler()->getAwardListByActivityId(103));
    EXPECT_EQ(handler()->getAwardListByActivityId(104), nullptr);
    EXPECT_EQ(handler()->getAwardListByOpenActType(0), nullptr);
    EXPECT_EQ(handler()->getAwardListByOpenActType(6), nullptr);
    const auto* ranks = handler()->getAwardListByOpenActType(4);
    ASSERT_TRUE(ranks);
    ASSERT_EQ(ranks->size(), 5u);
    EXPECT_EQ(ranks->front().awardType, 2);
    EXPECT_EQ(ranks->front().awardList.size(), 3u);
    EXPECT_EQ(handler()->getLotteryList().size(), 12u);
    for (int id : {100, 101, 102, 103})
        for (const auto& row : *handler()->getAwardListByActivityId(id))
            EXPECT_EQ(row.activityId, id);
}

// The constructor has already built the handlers once, so this second build would leave two sets
// of listeners if the first were not let go, and each event would then be counted twice.
TEST_F(ActivityDataHandlerTest, AfterARebuildEachAnswerIsRelayedOnce) {
    mora::moraSingleHandlerDefine();
    count({"Update_Login_View", "Update_MonthCard_View", "Update_Free_Count", "Play_Lottery_Action",
           "Update_SevenDayList", "Update_OpenActData"});
    // Award states are relayed only for an activity that was asked for; without this request
    // "Update_Login_View" would not be raised.
    handler()->requestActivityAwardState(103);
    for (const char* event :
         {"Get_Acitivity_Award_State", "Get_MonthCard_Award_State", "Open_Luck_Award",
          "Get_Luck_Award", "Get_Start_State", "Get_OpenAct_Data"})
        answer(event);
    for (const auto& [name, times] : raised) EXPECT_EQ(times, 1) << name;
    // The loop above sees only events that were raised at least once. The size of the map shows
    // that none of the six is absent.
    EXPECT_EQ(raised.size(), 6u);
    EXPECT_EQ(handler()->listenerCount(), 6u);
}

// The answer to an award state request does not lead to a view by itself; the handler remembers
// which activity was asked for last. Before the first request an answer raises nothing, and
// updataAwardState() sends nothing.
TEST_F(ActivityDataHandlerTest, AwardStatesGoToTheActivityAskedLastAndNowhereBeforeOne) {
    count({"Update_Fund_View", "Update_Charge_View", "Update_Consume_View", "Update_Login_View"});
    answer("Get_Acitivity_Award_State");
    handler()->updataAwardState();
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(server.requestsOf("getActivityAwardstate").empty());

    handler()->requestActivityAwardState(101);
    // Activity 103 replaces 101 as the one asked last, so both answers below go to the login view
    // and none to the view of 101.
    handler()->requestActivityAwardState(103);
    answer("Get_Acitivity_Award_State");
    answer("Get_Acitivity_Award_State");
    EXPECT_EQ(raised, (std::map<std::string, int>{{"Update_Login_View", 2}}));
    handler()->updataAwardState();
    const auto asked = server.requestsOf("getActivityAwardstate");
    // Two requests were made by hand, and updataAwardState() adds the third by repeating the last
    // one, 103.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].args, (Json{{"activityId", 101}}));
    EXPECT_EQ(asked[2].args, (Json{{"activityId", 103}}));
}

// The handler keeps its own copies of the lottery counters. "Open_Luck_Award" copies the free
// count and the free time, "Get_Luck_Award" the lottery id, so after the first event the id still
// reads 0 although the store already holds 7.
TEST_F(ActivityDataHandlerTest, CountersReadZeroUntilTheirAnswersAndAreCopiedThen) {
    EXPECT_EQ(handler()->getLotteryFreeCount(), 0);
    EXPECT_EQ(handler()->getFreeTime(), 0);
    EXPECT_EQ(handler()->getLotteryId(), 0);
    apply(Json::array({change("lottery", {{"freeNum", 2}, {"freeTime", 300}, {"lotteryId", 7}})}));
    // The store has them, the handler not before the answer's events.
    EXPECT_EQ(handler()->getLotteryFreeCount(), 0);
    answer("Open_Luck_Award");
    EXPECT_EQ(handler()->getLotteryFreeCount(), 2);
    EXPECT_EQ(handler()->getFreeTime(), 300);
    EXPECT_EQ(handler()->getLotteryId(), 0);
    answer("Get_Luck_Award");
    EXPECT_EQ(handler()->getLotteryId(), 7);
}

// The list is null until the first answer, which lets a screen tell "not yet known" from an empty
// list. Each later answer stands for the whole list and is not merged with the one before.
TEST_F(ActivityDataHandlerTest, EachSevenDayAnswerReplacesTheListWhole) {
    EXPECT_EQ(handler()->getSevenDayList(), nullptr);
    answer("Get_Start_State",
           Json::array(
               {change("sevenDay", Json::array({sevenDayTask(1, 3, 0), sevenDayTask(2, 50, 2)}))}));
    const auto* list = handler()->getSevenDayList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].condition, "等级达到20级");
    EXPECT_EQ((*list)[0].curPlace, 3);
    EXPECT_EQ((*list)[0].place, 100);
    EXPECT_EQ((*list)[1].state, 2);
    EXPECT_EQ((*list)[1].awardList.size(), 3u);
    // A task gone from the answer, and one the table does not know, are not in the list.
    answer("Get_Start_State",
           Json::array({change("sevenDay",
                               Json::array({sevenDayTask(2, 50, 2), sevenDayTask(99, 0, 0)}))}));
    // Of tasks 1 and 2 only 2 is left: 1 was not in the second answer, and 99 has no row in the
    // table.
    list = handler()->getSevenDayList();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().id, 2);
}

// The operations and arguments are compared as one sequence, so a missing, additional or swapped
// request fails as surely as a wrong argument. Requests without parameters still send an empty
// object.
TEST_F(ActivityDataHandlerTest, EveryRequestGoesOutWithItsArgumentsInOrder) {
    handler()->requestGetAward(101, 6);
    handler()->requestBuyFund();
    handler()->requestGetMonthCardState();
    handler()->requestGetMonthCardAward(500);
    handler()->requestOpenLottery();
    handler()->requestLuckDraw();
    handler()->requestStartActivityState();
    handler()->requestStartActivityAward(2, 2212);
    handler()->requestOpenActData();
    handler()->requestOpenActAward(18, 0);
    std::vector<std::pair<std::string, Json>> sent;
    for (const auto& r : server.requests()) sent.emplace_back(r.op, r.args);
    const std::vector<std::pair<std::string, Json>> expected = {
        {"getActivityAward", {{"activityId", 101}, {"awardId", 6}}},
        {"buyGrowGem", Json::object()},
        {"getMonthCardAwardState", Json::object()},
        {"getMonthCardAward", {{"cardType", 500}}},
        {"openLuckAward", Json::object()},
        {"getLuckAward", Json::object()},
        {"getStartActivityState", Json::object()},
        {"getStartActivityAward", {{"id", 2}, {"itemId", 2212}}},
        {"getOpenActData", Json::object()},
        {"getOpenActAward", {{"id", 18}, {"itemId", 0}}},
    };
    EXPECT_EQ(sent, expected);
}

}  // namespace
