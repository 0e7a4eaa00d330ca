#pragma once
// A row of the strengthen table (res/config/strengthen.json): the step from strengthen level
// `level` to the next raises the main attributes by getValue() percent and costs, for each
// level of the piece, getUseMoney() gold and getUseStone() strengthen stones. The table's
// last row ends at the top strengthen level.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class StrengthenXml : public engine::Ref {
public:
    // nullptr for a row without a level of 0 or more, with a percent outside what a step
    // may add, or with a negative cost.
    static engine::RefPtr<StrengthenXml> fromConfig(const Json& row);

    int getLevel() const { return level_; }
    int getValue() const { return value_; }
    int getUseMoney() const { return money_; }
    int getUseStone() const { return stone_; }

private:
    int level_ = -1;
    int value_ = 0;
    int money_ = 0;
    int stone_ = 0;
};

}  // namespace mora
