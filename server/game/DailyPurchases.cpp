/*
 * Counts purchases per day without a reset step, as an add on a new day overwrites the old entry.
 */
#include "server/game/DailyPurchases.h"

#include "server/game/StoredJson.h"

namespace mserver {

int64_t DailyPurchases::today(const nlohmann::json& state, const char* key, int64_t day) {
    auto kept = state.find(key);
    const bool ofToday =
        kept != state.end() && kept->is_object() && StoredJson::integer(*kept, "day") == day;
    return ofToday ? StoredJson::integer(*kept, "count") : 0;
}

void DailyPurchases::add(nlohmann::json& state, const char* key, int64_t day) {
    // today() gives 0 for a stale entry, so count 3 of day 9 becomes count 1 of day 10.
    state[key] = {{"day", day}, {"count", today(state, key, day) + 1}};
}

}  // namespace mserver
