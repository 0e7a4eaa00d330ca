/*
 * Reads the family's levels and founding rules from two JSON files and checks their values before
 * they are stored, so that a caller gets either complete tables or nothing plus a message naming
 * the file.
 */
#include "server/game/family/FamilyTables.h"

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"

namespace mserver {
namespace {

// Both ends count: 0 and INT32_MAX fit, -1 does not.
bool fitsWire(int64_t v) {
    return v >= 0 && v <= INT32_MAX;
}

}  // namespace

std::optional<FamilyTables> FamilyTables::load(const std::filesystem::path& dir,
                                               std::string& error) {
    FamilyTables tables;
    auto rows = GameConfig::loadTable(dir, "family");
    if (!rows) {
        error = "family.json";
        return std::nullopt;
    }
    for (const auto& row : *rows) {
        auto level = StoredJson::findInteger(row, "level");
        auto limit = StoredJson::findInteger(row, "limitCount");
        auto experience = StoredJson::findInteger(row, "experience");
        if (!level || !limit || !experience || *level < 1 || !fitsWire(*limit) ||
            !fitsWire(*experience)) {
            error = "family.json has an unusable row";
            return std::nullopt;
        }
        // A level listed twice keeps its later row.
        tables.levels_[*level] = Level{static_cast<int>(*level), *limit, *experience};
    }
    // The keys are distinct and at least 1, so the last one equals the count only when no level is
    // skipped: 1, 2, 4 ends at 4 with 3 entries and is refused. The empty test must come first, as
    // rbegin() needs an entry.
    if (tables.levels_.empty() ||
        tables.levels_.rbegin()->first != static_cast<int64_t>(tables.levels_.size())) {
        error = "family.json must hold the levels 1 to n";
        return std::nullopt;
    }

    auto rules = StoredJson::file(dir / "family_rules.json");
    auto openLevel = rules ? StoredJson::findInteger(*rules, "openLevel") : std::nullopt;
    auto foundGems = rules ? StoredJson::findInteger(*rules, "foundGems") : std::nullopt;
    if (!openLevel || !foundGems || !fitsWire(*openLevel) || !fitsWire(*foundGems)) {
        error = "family_rules.json";
        return std::nullopt;
    }
    tables.openLevel_ = *openLevel;
    tables.foundGems_ = *foundGems;
    return tables;
}

// The pointer leads into this object's map, so it must not outlive the tables.
const FamilyTables::Level* FamilyTables::level(int64_t level) const {
    auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : &it->second;
}

}  // namespace mserver
