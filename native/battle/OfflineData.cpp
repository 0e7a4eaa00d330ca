/*
 * Turns one JSON object into a record of offline gains and looks up its per-colour counts within
 * bounds. The record is handed out after the last check, so a caller gets either nullptr or one
 * read to the end, and figures that were not sent stay without a value.
 */
#include "native/battle/OfflineData.h"

namespace mora {

engine::RefPtr<OfflineData> OfflineData::fromJson(const Json& value) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<OfflineData> d(new OfflineData());
    bool ok = JsonRead::field(value, "offlineTime", d->offlineTime_) &&
              JsonRead::field(value, "battleNumber", d->battleNumber_) &&
              JsonRead::field(value, "level", d->level_) &&
              JsonRead::field(value, "fallExperience", d->fallExperience_) &&
              JsonRead::field(value, "money", d->money_) &&
              JsonRead::field(value, "fallItemNumber", d->fallItemNumber_) &&
              JsonRead::field(value, "equipSellNumber", d->sellNumber_) &&
              JsonRead::field(value, "equipSellPrice", d->sellPrice_);
    if (!ok) return nullptr;
    if (auto it = value.find("equipCountByColor"); it != value.end() && !it->is_null()) {
        // A list longer than the five places is refused, which keeps byColor_[i] inside the array;
        // a shorter one leaves the rest unset.
        if (!it->is_array() || it->size() > d->byColor_.size()) return nullptr;
        for (size_t i = 0; i < it->size(); ++i) {
            // A null still takes up its place: 1, null, 3 sets indexes 0 and 2.
            if ((*it)[i].is_null()) continue;
            auto v = JsonRead::asInt((*it)[i]);
            if (!v) return nullptr;
            d->byColor_[i] = *v;
        }
    }
    return d;
}

std::optional<int> OfflineData::getEquipCountByColor(int colorIndex) const {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(byColor_.size())) return std::nullopt;
    return byColor_[static_cast<size_t>(colorIndex)];
}

}  // namespace mora
