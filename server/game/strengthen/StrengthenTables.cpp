/*
 * Loads three JSON tables into lookups by strengthen level, template id and oil id. load reads the
 * files and hands them to fromJson, which range-checks every row as it stores it; one broken row
 * refuses all three tables and puts the reason in error. The lookups return pointers into the
 * object's own containers, so a pointer must not outlive the tables it came from.
 */
#include "server/game/strengthen/StrengthenTables.h"

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;
constexpr int64_t kWireMax = INT32_MAX;
constexpr int64_t kCertain = 10000;
constexpr int kToolsKind = 1;

// Both bounds are inclusive. A missing value and one out of range both come back empty, so callers
// need a single test for either.
std::optional<int64_t> within(const json& row, const char* key, int64_t lo, int64_t hi) {
    auto v = intOf(row, key);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// A material list: "0" or one without entries is the top rank; every entry must be a
// tools item wanted at least once, or the row is broken.
std::optional<std::vector<mshared::AwardEntry>> materialsOf(const std::string& text) {
    std::vector<mshared::AwardEntry> out;
    if (text == "0") return out;
    std::size_t pos = 0;
    while (auto entry = mshared::nextAwardEntry(text, pos)) {
        if (entry->type != kToolsKind || entry->id <= 0 || entry->count <= 0) return std::nullopt;
        out.push_back(*entry);
    }
    return out;
}

}  // namespace

std::optional<StrengthenTables> StrengthenTables::load(const std::filesystem::path& dir,
                                                       std::string& error) {
    auto strengthen = StoredJson::file(dir / "strengthen.json");
    auto upgrades = StoredJson::file(dir / "equipment_upgrade.json");
    auto oils = StoredJson::file(dir / "luck_oil.json");
    if (!strengthen || !upgrades || !oils) {
        error = "strengthen.json, equipment_upgrade.json or luck_oil.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*strengthen, *upgrades, *oils, error);
}

std::optional<StrengthenTables> StrengthenTables::fromJson(const json& strengthen,
                                                           const json& upgrades, const json& oils,
                                                           std::string& error) {
    // The order matters: at throws on a missing key, so the object and contains tests have to come
    // first.
    if (!strengthen.is_array() || !upgrades.is_array() || !oils.is_object() ||
        !oils.contains("oils") || !oils.at("oils").is_array()) {
        error = "a strengthen, rank-up or oil table has the wrong shape";
        return std::nullopt;
    }
    StrengthenTables t;
    std::map<int64_t, Step> steps;
    for (const auto& row : strengthen) {
        auto level = within(row, "level", 0, 1000);
        auto money = within(row, "money", 0, kWireMax), stone = within(row, "stone", 0, kWireMax);
        auto protect = within(row, "protect", 0, kWireMax);
        auto chance = within(row, "chance", 0, kCertain);
        if (!level || !money || !stone || !protect || !chance) {
            error = "strengthen.json has a row without its level, costs or chance: " + row.dump();
            return std::nullopt;
        }
        // The map sorts the rows by level, so their order in the file is free. When a level is
        // repeated, the last row wins.
        steps[*level] = {*money, *stone, *protect, *chance};
    }
    // Levels run from 0 without a gap; a step past a gap could never be reached.
    for (const auto& [level, step] : steps) {
        // The size of steps_ is the next level expected. With rows 0 and 2, level 2 meets a size
        // of 1, so the loop ends and that row is dropped without an error.
        if (level != static_cast<int64_t>(t.steps_.size())) break;
        t.steps_.push_back(step);
    }
    for (const auto& row : upgrades) {
        auto id = within(row, "upgradeId", 1, kWireMax);
        auto next = within(row, "next", 0, kWireMax);
        const auto counts = row.find("counts");
        std::optional<std::vector<mshared::AwardEntry>> materials;
        // Counts that are absent or not a string leave materials unset, which is refused below; an
        // empty list is something else and marks the top rank.
        if (counts != row.end() && counts->is_string())
            materials = materialsOf(counts->get<std::string>());
        if (!id || !next || !materials) {
            error = "equipment_upgrade.json has a broken row: " + row.dump();
            return std::nullopt;
        }
        // This has to be read before materials is moved from. A row without materials gets 0
        // whatever its next says. For a repeated upgradeId try_emplace keeps the first row, unlike
        // steps and oils.
        const int nextId = materials->empty() ? 0 : static_cast<int>(*next);
        t.upgrades_.try_emplace(*id, Upgrade{std::move(*materials), nextId});
    }
    auto top = within(oils, "top", 0, kWireMax);
    if (!top) {
        error = "luck_oil.json has no top";
        return std::nullopt;
    }
    t.luckTop_ = *top;
    for (const auto& row : oils.at("oils")) {
        auto id = within(row, "toolsId", 1, kWireMax);
        auto raise = within(row, "raise", 0, kCertain), lower = within(row, "lower", 0, kCertain);
        // The two chances may add up to 10000 at most: 0 and 10000 pass, 6000 and 5000 do not.
        if (!id || !raise || !lower || *raise + *lower > kCertain) {
            error = "luck_oil.json has a broken oil: " + row.dump();
            return std::nullopt;
        }
        t.oils_[*id] = {*raise, *lower};
    }
    return t;
}

const StrengthenTables::Step* StrengthenTables::step(int64_t level) const {
    // The range test comes before the cast, which would turn a negative level into a huge index.
    return level >= 0 && level < static_cast<int64_t>(steps_.size())
               ? &steps_[static_cast<size_t>(level)]
               : nullptr;
}

const StrengthenTables::Upgrade* StrengthenTables::upgrade(int64_t templateId) const {
    auto it = upgrades_.find(templateId);
    return it == upgrades_.end() ? nullptr : &it->second;
}

const StrengthenTables::Oil* StrengthenTables::oil(int64_t toolsId) const {
    auto it = oils_.find(toolsId);
    return it == oils_.end() ? nullptr : &it->second;
}

}  // namespace mserver
