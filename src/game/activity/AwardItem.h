#pragma once
// One entry of an activity's award text, as the activity screens read it.
#include <string_view>
#include <vector>

namespace mora {

struct AwardItem {
    int itemType = 0;  // a mora::ItemType
    int itemId = 0;
    int itemCount = 0;
    bool operator==(const AwardItem&) const = default;
};

using AwardItemList = std::vector<AwardItem>;

}  // namespace mora
