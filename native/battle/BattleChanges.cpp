/*
 * Readers for the answer parts about fighting. Each refuses a value it can't use by returning
 * false, and otherwise puts the write to GlobalData into out.
 */
#include "native/battle/BattleChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void BattleChanges::addReaders(ChangeReaderTable& table) {
    table.add("battle", battle);
    table.add("offline", offline);
    table.add("lastLoginMapId", lastLoginMapId);
    table.add("colorSettings", colorSettings);
}

bool BattleChanges::battle(Json& value, StoreChanges::Change& out) {
    // Read once without tables just to check the shape, then again on applying, when the store's
    // tables are at hand to give the loot its rows. The value is moved only after the check has
    // passed.
    if (!BattleRecord::fromJson(value, nullptr)) return false;
    out.apply = [value = std::move(value)](GlobalData& g) {
        g.battle_ = BattleRecord::fromJson(value, &g.config_);
    };
    return true;
}

bool BattleChanges::offline(Json& value, StoreChanges::Change& out) {
    auto data = OfflineData::fromJson(value);
    if (!data) return false;
    out.apply = [data](GlobalData& g) { g.offline_ = data; };
    return true;
}

bool BattleChanges::lastLoginMapId(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::lastLoginMapId_, out);
}

bool BattleChanges::colorSettings(Json& value, StoreChanges::Change& out) {
    std::vector<int> flags;
    // More than 4 flags are refused, which keeps the index below inside the settings.
    if (!JsonRead::intArray(value, flags) || flags.size() > 4) return false;
    out.apply = [flags](GlobalData& g) {
        // Cleared first, so a shorter list resets the rest: after [1, 1] only the first two are
        // set.
        g.colorSettings_ = {};
        for (size_t i = 0; i < flags.size(); ++i) g.colorSettings_[i] = flags[i];
    };
    return true;
}

}  // namespace mora
