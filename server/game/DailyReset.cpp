/*
 * Turns epoch seconds into day numbers at a configured UTC offset and, on a role's first apply of
 * a new day, writes the table's values over its record. The table is checked while loading, so
 * apply copies without checks of its own. The day of the last reset lives in the role's state, so
 * a caller has to store record and state together.
 */
#include "server/game/DailyReset.h"

#include "server/game/StoredJson.h"

namespace mserver {

using nlohmann::json;

std::optional<DailyReset> DailyReset::load(const std::filesystem::path& dir, std::string& error) {
    auto table = StoredJson::file(dir / "daily_reset.json");
    if (!table) {
        error = "daily_reset.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*table, error);
}

std::optional<DailyReset> DailyReset::fromJson(const json& table, std::string& error) {
    error.clear();
    DailyReset out;
    auto offset = table.is_object() ? table.find("utcOffsetSeconds") : json::const_iterator();
    if (!table.is_object() || offset == table.end() || !offset->is_number_integer() ||
        offset->get<int64_t>() < -86400 || offset->get<int64_t>() > 86400) {
        error = "daily_reset.json: utcOffsetSeconds is missing or out of range";
        return std::nullopt;
    }
    out.utcOffset_ = offset->get<int64_t>();
    const json& record = table.value("record", json::object());
    const json& extend = table.value("extend", json::object());
    if (!record.is_object() || !extend.is_object()) {
        error = "daily_reset.json: record and extend must be objects";
        return std::nullopt;
    }
    for (const auto& [key, value] : record.items()) {
        if (!value.is_number_integer() || value.get<int64_t>() < 0 ||
            value.get<int64_t>() > INT32_MAX) {
            error = "daily_reset.json: record." + key + " is not a count";
            return std::nullopt;
        }
    }
    for (const auto& [key, value] : extend.items()) {
        if (!value.is_string()) {
            error = "daily_reset.json: extend." + key + " is not a text";
            return std::nullopt;
        }
    }
    out.record_ = record;
    out.extend_ = extend;
    return out;
}

int64_t DailyReset::day(int64_t now) const {
    const int64_t local = now + utcOffset_;
    // Rounds down for times before the epoch too, where plain division rounds toward zero: local
    // -1 gives -(86400 / 86400) = -1, and secondOfDay then returns 86399.
    return local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
}

int64_t DailyReset::secondOfDay(int64_t now) const {
    return now + utcOffset_ - day(now) * 86400;
}

bool DailyReset::apply(json& record, json& state, int64_t now) const {
    const int64_t today = day(now);
    auto last = state.find("resetDay");
    // Comparing with >= means a clock set back gives no second reset; a role without a resetDay
    // gets its reset at once.
    if (last != state.end() && last->is_number_integer() && last->get<int64_t>() >= today) {
        return false;
    }
    for (const auto& [key, value] : record_.items()) record[key] = value;
    if (!extend_.empty()) {
        json& ext = record["extend"];
        // Only the table's keys are replaced inside extend; its other entries stay, unless extend
        // was no object.
        if (!ext.is_object()) ext = json::object();
        for (const auto& [key, value] : extend_.items()) ext[key] = value;
    }
    state["resetDay"] = today;
    return true;
}

}  // namespace mserver
