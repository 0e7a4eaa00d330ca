#pragma once
// An award row of a server-opening event (types 1 to 5), its award text split.
#include "src/game/activity/AwardItem.h"

namespace mora {

struct OpenActAward {
    int id = 0;
    int activity_type = 0;
    int condition = 0;
    int awardType = 1;  // 1: the whole list; else one equipment entry of the player's choice
    AwardItemList awardList;
};

}  // namespace mora
