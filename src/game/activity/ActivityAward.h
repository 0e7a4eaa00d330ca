#pragma once
// An award row of one of the activities 100 to 103, its award text split.
#include <optional>

#include "src/game/activity/AwardItem.h"

namespace mora {

struct ActivityAward {
    int id = 0;
    int activityId = 0;
    int condition = 0;
    AwardItemList awardList;
    // Written by the activity hall when it draws the row.
    std::optional<int> state;
};

}  // namespace mora
