#pragma once
// The activities' data handler (mora::activityHandler): the activity, lottery and
// server-opening award tables as lists of records with their award texts split, the
// activity requests, and six relays from the native answers to the screens' own events,
// each copying what its screens read between answers first.
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "src/DataHandler.h"
#include "src/game/activity/ActivityAward.h"
#include "src/game/activity/LotterySlot.h"
#include "src/game/activity/OpenActAward.h"
#include "src/game/activity/SevenDayTask.h"

namespace mora {

class ActivityDataHandler : public DataHandler {
public:
    struct activityId {
        static constexpr int Fund = 100;
        static constexpr int Charge = 101;
        static constexpr int Consume = 102;
        static constexpr int Login = 103;
    };
    // The opening events' own numbering: the tab number of mora::openActivityType minus 1.
    struct openActivityType {
        static constexpr int ChargeDay = 1;
        static constexpr int ChargeAct = 2;
        static constexpr int ConsumeAct = 3;
        static constexpr int LevelRank = 4;
        static constexpr int AreneRank = 5;
    };
    // The view event of each activity, raised when its award states arrive.
    static constexpr std::array<std::pair<int, const char*>, 4> awardEventList{{
        {activityId::Fund, "Update_Fund_View"},
        {activityId::Charge, "Update_Charge_View"},
        {activityId::Consume, "Update_Consume_View"},
        {activityId::Login, "Update_Login_View"},
    }};

    static ActivityDataHandler* getInstance();
    static void destroyInstance();

    // The handler's own lists, which the screens may annotate; nullptr for an id or type
    // without one.
    std::vector<ActivityAward>* getAwardListByActivityId(int activityId);
    const std::vector<OpenActAward>* getAwardListByOpenActType(int actType) const;
    const std::vector<LotterySlot>& getLotteryList() const { return lotteryList_; }
    int getLotteryFreeCount() const { return freeCount_; }
    int getFreeTime() const { return freeTime_; }
    int getLotteryId() const { return lotteryId_; }
    // nullptr before the first "Get_Start_State".
    const std::vector<SevenDayTask>* getSevenDayList() const {
        return sevenDayList_ ? &*sevenDayList_ : nullptr;
    }
    // Whether the server's now lies in the activity's window, both ends included; an
    // activity that starts at 0 is always open.
    bool isActivityOpen(int activityId) const;
    static AwardItemList parseAwardStr(std::string_view text);
    // The server's now as the activities reckon it: the device clock in epoch seconds minus
    // the login time difference.
    static long long serverNow();

    void requestActivityAwardState(int activityId);
    void updataAwardState();
    void requestGetAward(int activityId, int awardId);
    void requestBuyFund();
    void requestGetMonthCardState();
    // cardType 250 or 500.
    void requestGetMonthCardAward(int cardType);
    void requestOpenLottery();
    void requestLuckDraw();
    void requestStartActivityState();
    // awardId: the chosen equipment's item id, 0 for the whole list.
    void requestStartActivityAward(int id, int awardId);
    void requestOpenActData();
    void requestOpenActAward(int id, int awardId);

private:
    ActivityDataHandler();
    void readTables();
    void onActivityAwardState();
    void onOpenLuckAward();
    void onGetLuckAward();
    void onStartState();

    int freeCount_ = 0;
    int freeTime_ = 0;
    int lotteryId_ = 0;
    std::map<int, std::vector<ActivityAward>> awardList_;
    std::vector<LotterySlot> lotteryList_;
    std::map<int, std::vector<OpenActAward>> openActAwardList_;
    std::optional<std::vector<SevenDayTask>> sevenDayList_;
    std::optional<int> requestId_;
};

}  // namespace mora
