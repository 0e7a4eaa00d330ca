/*
 * Reads a rank-up row into a record; a missing "counts" is accepted and leaves the text empty,
 * while a missing id is refused.
 */
#include "native/equip/EquipUpgradeItem.h"

namespace mora {

engine::RefPtr<EquipUpgradeItem> EquipUpgradeItem::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<EquipUpgradeItem> out(new EquipUpgradeItem());
    if (!JsonRead::field(row, "upgradeId", out->upgradeId_) ||
        !JsonRead::field(row, "counts", out->counts_) || out->upgradeId_ <= 0) {
        return nullptr;
    }
    return out;
}

}  // namespace mora
