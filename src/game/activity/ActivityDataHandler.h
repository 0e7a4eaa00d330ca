#pragma once
// The activities' data handler (mora::activityHandler): the lottery and server-opening
// event requests. It hears "Get_Acitivity_Award_State", "Get_MonthCard_Award_State",
// "Open_Luck_Award", "Get_Luck_Award", "Get_Start_State" and "Get_OpenAct_Data".
#include "src/DataHandler.h"

namespace mora {

class ActivityDataHandler : public DataHandler {
public:
    static ActivityDataHandler* getInstance();
    static void destroyInstance();

    void requestOpenLottery();
    void requestStartActivityState();
    void requestOpenActData();

private:
    ActivityDataHandler();
    // The activity, lottery and opening-event tables and the answers' records are not in
    // the data store yet; they come with the activity screens, and with them what each of
    // these answers copies.
    void onActivityAwardState() {}
    void onMonthCardAwardState() {}
    void onOpenLuckAward() {}
    void onGetLuckAward() {}
    void onStartState() {}
    void onOpenActData() {}
};

}  // namespace mora
