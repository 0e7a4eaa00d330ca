#pragma once
// One offer of the discount shop, as the gift handler copies it out of the store.
#include <string>

#include "engine/core/Ref.h"
#include "native/tools/ToolsItem.h"

namespace mora {

struct DiscountEntry {
    int id = 0;
    std::string title;
    int number = 0;  // left to buy; 0 when sold out
    int price = 0;
    int discountPrice = 0;
    // The goods' tools row; null when the tables lack it.
    engine::RefPtr<ToolsItem> item;
};

}  // namespace mora
