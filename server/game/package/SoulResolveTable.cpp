/*
 * Turns the two soul tables into in-memory maps and answers lookups from them. The files are
 * parsed first, then their rows are checked one by one into a local table, which is handed out
 * only after the last row has passed. A single bad row therefore gives no table at all, with the
 * reason left in error.
 */
#include "server/game/package/SoulResolveTable.h"

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kWireMax = 2147483647;

// A field for which no integer is found and one outside low..high, both ends included, give the
// same empty result, so callers need a single test.
std::optional<int64_t> within(const json& row, const char* key, int64_t low, int64_t high) {
    auto value = StoredJson::findInteger(row, key);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SoulResolveTable> SoulResolveTable::load(const std::filesystem::path& dir,
                                                       std::string& error) {
    auto souls = StoredJson::file(dir / "dict_soul.json");
    auto yields = StoredJson::file(dir / "soul_resolve.json");
    if (!souls || !yields) {
        error = "dict_soul.json or soul_resolve.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*souls, *yields, error);
}

std::optional<SoulResolveTable> SoulResolveTable::fromJson(const json& souls, const json& yields,
                                                           std::string& error) {
    if (!souls.is_array() || !yields.is_array()) {
        error = "dict_soul.json and soul_resolve.json must be arrays";
        return std::nullopt;
    }
    SoulResolveTable table;
    for (const json& row : souls) {
        auto id = within(row, "id", 1, kWireMax), grade = within(row, "grade", 1, 100);
        if (!id || !grade) {
            error = "dict_soul.json has a row without a usable id or grade";
            return std::nullopt;
        }
        // The upper bound in within keeps the id inside int, so this narrowing loses nothing. If
        // an id occurs twice, the later row wins.
        table.grades_[static_cast<int>(*id)] = static_cast<int>(*grade);
    }
    for (const json& row : yields) {
        auto grade = within(row, "grade", 1, 100), toolsId = within(row, "toolsId", 1, kWireMax);
        auto count = within(row, "count", 1, kWireMax);
        if (!grade || !toolsId || !count) {
            error = "soul_resolve.json has a row without a usable grade, toolsId or count";
            return std::nullopt;
        }
        table.yields_[static_cast<int>(*grade)] = {static_cast<int>(*toolsId), *count};
    }
    return table;
}

std::optional<int> SoulResolveTable::gradeOf(int soulId) const {
    auto it = grades_.find(soulId);
    if (it == grades_.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into the table's own map, so it must not outlive the table.
const SoulResolveTable::Yield* SoulResolveTable::yieldOf(int grade) const {
    auto it = yields_.find(grade);
    return it == yields_.end() ? nullptr : &it->second;
}

}  // namespace mserver
