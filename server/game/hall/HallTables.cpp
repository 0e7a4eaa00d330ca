/*
 * Reads the activity hall's three JSON files once and then answers lookups from memory. load() is
 * all or nothing: it builds a local HallTables step by step and returns it only after the last
 * check, so a caller gets complete tables or no tables and a message in error. row() and window()
 * then search what load() stored, in file order.
 */
#include "server/game/hall/HallTables.h"

#include <algorithm>
#include <climits>
#include <set>

#include "server/game/StoredJson.h"

namespace mserver {

using nlohmann::json;

namespace {

bool isActivity(int64_t id) {
    const auto& all = HallTables::kActivities;
    return std::find(std::begin(all), std::end(all), id) != std::end(all);
}

// Both bounds are inclusive, and an absent key gives the same nullopt as a number out of range, so
// callers need one test for both.
std::optional<int64_t> ranged(const json& row, const char* key, int64_t min, int64_t max) {
    auto v = StoredJson::findInteger(row, key);
    if (!v || *v < min || *v > max) return std::nullopt;
    return v;
}

}  // namespace

std::optional<HallTables> HallTables::load(const std::filesystem::path& dir, std::string& error) {
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    auto awards = StoredJson::file(dir / "activity_award.json");
    auto times = StoredJson::file(dir / "activity_time.json");
    auto charge = StoredJson::file(dir / "charge.json");
    if (!awards || !times || !charge || !awards->is_array() || !times->is_array() ||
        !charge->is_array()) {
        error = "activity_award.json, activity_time.json or charge.json is missing or no array";
        return std::nullopt;
    }
    HallTables tables;
    std::set<int64_t> ids;
    for (const json& row : *awards) {
        auto id = ranged(row, "id", 1, INT32_MAX);
        // The four activity ids are consecutive, 100 to 103, so a plain range is enough here; an
        // id added with a gap would need isActivity() instead.
        auto activity = ranged(row, "activityId", kFund, kLogin);
        auto condition = ranged(row, "condition", 0, INT32_MAX);
        auto text = row.is_object() ? row.find("award") : row.end();
        auto award = text != row.end() && text->is_string()
                         ? GiftAward::parse(text->get<std::string>())
                         : std::nullopt;
        // The insert stands last so that it only runs with an id present; it also refuses a second
        // row with the same id, which keeps row() unambiguous.
        if (!id || !activity || !condition || !award || !ids.insert(*id).second) {
            error = "activity_award.json has a row without id, activity, condition or award";
            return std::nullopt;
        }
        if (auto refusal = catalogue->refusal(*award)) {
            error = "activity_award.json row " + std::to_string(*id) + ": " + *refusal;
            return std::nullopt;
        }
        tables.rows_.push_back({*id, static_cast<int>(*activity), *condition, *award});
    }
    for (const json& row : *times) {
        auto id = StoredJson::findInteger(row, "id");
        // A row for another activity fails the whole load, even if it carries no window.
        if (!id || !isActivity(*id)) {
            error = "activity_time.json names an activity other than 100 to 103";
            return std::nullopt;
        }
        const bool hasStart = row.contains("start"), hasEnd = row.contains("end");
        // With neither key the activity gets no entry, which window() reports as nullopt. With
        // just one key the row goes on and fails below.
        if (!hasStart && !hasEnd) continue;
        auto start = ranged(row, "start", 0, INT32_MAX);
        auto end = ranged(row, "end", 0, INT32_MAX);
        if (!start || !end) {
            error = "activity_time.json: a window needs a start and an end in seconds";
            return std::nullopt;
        }
        // The order of start and end is not checked, so a row of 100 to 50 is kept as it is.
        tables.windows_.emplace_back(static_cast<int>(*id), Window{*start, *end});
    }
    int card = 0;
    for (const json& row : *charge) {
        if (!row.is_object() || row.value("kind", json()) != "month_card") continue;
        auto gems = ranged(row, "getGem", 0, INT32_MAX);
        // dailyGems_ has two places, so this test must come before the write: at a third card the
        // counter is already 2 and the load fails.
        if (card > 1 || !gems) {
            error = "charge.json needs two month cards, each with its daily getGem";
            return std::nullopt;
        }
        // The index follows the order of the month_card rows in the file, other kinds not counted.
        tables.dailyGems_[card++] = *gems;
    }
    if (card != 2) {
        error = "charge.json needs two month cards";
        return std::nullopt;
    }
    return tables;
}

// The pointer leads into rows_, so it must not outlive these tables; an unknown id gives nullptr.
const HallTables::Row* HallTables::row(int64_t id) const {
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == id; });
    return it == rows_.end() ? nullptr : &*it;
}

std::optional<HallTables::Window> HallTables::window(int activityId) const {
    for (const auto& [id, w] : windows_)
        if (id == activityId) return w;
    return std::nullopt;
}

}  // namespace mserver
