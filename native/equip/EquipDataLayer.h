#pragma once
// The native widget that lists a piece's attributes (EquipItem::createDataLayer): one text
// line each, a range line for a minimum and maximum of one kind ("物攻：27-54"), the best
// attributes after the main ones in a colour of their own. The strengthen steps come from
// the store's table.
#include "engine/core/Node.h"

namespace mora {

class EquipItem;

class EquipDataLayer {
public:
    static constexpr float kLineHeight = 28.f;
    static constexpr float kFontSize = 20.f;

    static engine::RefPtr<engine::Node> create(const EquipItem& item, float width, float height,
                                               int strengthenLevel);
};

}  // namespace mora
