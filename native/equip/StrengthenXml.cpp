/*
 * Reads one strengthen step from a table row, refusing values that are unreadable or out of range.
 */
#include "native/equip/StrengthenXml.h"

#include "shared/equip/EquipAttributes.h"

namespace mora {

engine::RefPtr<StrengthenXml> StrengthenXml::fromConfig(const Json& row) {
    // Only the level has to be present: a missing "value", "money" or "stone" stays 0 and passes.
    if (!row.is_object() || !row.contains("level")) return nullptr;
    engine::RefPtr<StrengthenXml> out(new StrengthenXml());
    if (!JsonRead::field(row, "level", out->level_) ||
        !JsonRead::field(row, "value", out->value_) ||
        !JsonRead::field(row, "money", out->money_) ||
        !JsonRead::field(row, "stone", out->stone_) || out->level_ < 0 || out->value_ < 0 ||
        out->money_ < 0 || out->stone_ < 0 ||
        out->value_ > mshared::EquipAttributes::kMaxStepPercent) {
        return nullptr;
    }
    return out;
}

}  // namespace mora
