#pragma once
// One row of the achievement screen, as the gift handler copies it out of the store.
#include <string>
#include <vector>

#include "src/game/gift/IdCountAward.h"

namespace mora {

struct AchieveEntry {
    int id = 0;  // 0: every achievement of the type is claimed
    int type = 0;
    int state = 0;  // 0 unreached, 1 may be claimed, 2 claimed
    std::string stateStr;
    std::string title;
    std::vector<IdCountEntry> awardList;
};

}  // namespace mora
