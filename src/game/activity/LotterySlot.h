#pragma once
// One slot of the lottery wheel, its award text split.
#include "src/game/activity/AwardItem.h"

namespace mora {

struct LotterySlot {
    int id = 0;
    AwardItemList awardList;
};

}  // namespace mora
