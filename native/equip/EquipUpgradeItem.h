#pragma once
// A row of the rank-up table (res/config/equipment_upgrade.json): the template it ranks up
// and the material list that costs, an award string, or "0" at the top rank. The template
// a rank-up gives is the service's to know; the client never reads it.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class EquipUpgradeItem : public engine::Ref {
public:
    // nullptr for a row without a positive template id or with a list that is no text.
    static engine::RefPtr<EquipUpgradeItem> fromConfig(const Json& row);

    int getUpgradeId() const { return upgradeId_; }
    const std::string& getCounts() const { return counts_; }

private:
    int upgradeId_ = 0;
    std::string counts_;
};

}  // namespace mora
