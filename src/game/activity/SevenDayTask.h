#pragma once
// A seven-day task as the last "Get_Start_State" left it, its award text split.
#include <string>

#include "src/game/activity/AwardItem.h"

namespace mora {

struct SevenDayTask {
    int id = 0;
    int place = 0;     // places in all
    int curPlace = 0;  // places taken
    int type = 1;      // 1: the whole list; else one equipment entry of the player's choice
    std::string condition;
    int state = 0;  // 0 can take, 1 taken, 2 no place left (3 from the service: not reached)
    AwardItemList awardList;
};

}  // namespace mora
