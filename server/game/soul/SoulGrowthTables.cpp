/*
 * Builds the lookup of what growing a soul costs, all or nothing: the first row that fails its
 * checks ends the load with a message, so no half-filled table gets out. load only reads the four
 * files and hands the parsed JSON to fromJson, which does the checking and fills the maps and the
 * soul blood's figures. Once built, the object is only read: the lookups are plain finds that
 * answer nullptr or 0 for a missing key.
 */
#include "server/game/soul/SoulGrowthTables.h"

#include "server/game/StoredJson.h"
#include "shared/soul/SoulUpgradeCost.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;
// Upper bound of every figure accepted here; it is what lets the later casts to int keep the
// value.
constexpr int64_t kWireMax = INT32_MAX;

// An empty optional fails as well, so a value may be dereferenced once this has returned true for
// it.
bool inWire(const std::optional<int64_t>& v, int64_t lo = 0) {
    return v && *v >= lo && *v <= kWireMax;
}

std::string unusable(const char* table, const json& row) {
    return std::string(table) + ": a row is unusable (" + row.dump() + ")";
}

}  // namespace

std::optional<SoulGrowthTables> SoulGrowthTables::load(const std::filesystem::path& dir,
                                                       std::string& error) {
    auto steps = StoredJson::file(dir / "soul_upgrade.json");
    auto swallow = StoredJson::file(dir / "soul_swallow.json");
    auto levels = StoredJson::file(dir / "soul_level.json");
    auto souls = StoredJson::file(dir / "dict_soul.json");
    if (!steps || !swallow || !levels || !souls) {
        error =
            "soul_upgrade.json, soul_swallow.json, soul_level.json or dict_soul.json is "
            "missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*steps, *swallow, *levels, *souls, error);
}

std::optional<SoulGrowthTables> SoulGrowthTables::fromJson(const json& steps, const json& swallow,
                                                           const json& levels, const json& souls,
                                                           std::string& error) {
    error.clear();
    // The empty check on swallow protects front() further down, which is undefined on an empty
    // array.
    if (!steps.is_array() || !swallow.is_array() || swallow.empty() || !levels.is_array() ||
        !souls.is_array()) {
        error =
            "soul_upgrade.json, soul_level.json and dict_soul.json must be arrays, "
            "soul_swallow.json an array of one row";
        return std::nullopt;
    }
    SoulGrowthTables out;
    for (const auto& row : steps) {
        auto grade = intOf(row, "grade"), soulGrade = intOf(row, "soulGrade");
        auto drugs = intOf(row, "drug"), money = intOf(row, "money");
        // The type tests must come first: operator[] on a const object needs an existing key, and
        // get<std::string> throws on another type.
        const std::string text =
            row.is_object() && row.contains("material") && row["material"].is_string()
                ? row["material"].get<std::string>()
                : std::string();
        // Text that does not parse becomes a default cost and meets the same checks as a parsed
        // one. A row of grade 3, for instance, passes only with material 1073 and a soulGrade from
        // 0 to 5.
        const mshared::SoulUpgradeCost material =
            mshared::SoulUpgradeCost::parse(text).value_or(mshared::SoulUpgradeCost{});
        // The step's material is its tier's fragments, which is what the screen names.
        if (!inWire(grade, 1) || !inWire(soulGrade) || *soulGrade >= kTopSoulGrade ||
            !inWire(drugs) || !inWire(money) || material.toolsId != kFragmentBase + *grade ||
            material.count < 0) {
            error = unusable("soul_upgrade.json", row);
            return std::nullopt;
        }
        // try_emplace keeps the first row when a grade pair is repeated; later ones are checked
        // but dropped.
        out.steps_.try_emplace(std::make_pair(*grade, *soulGrade),
                               Step{material.toolsId, material.count, *drugs, *money});
    }
    // Only the first row counts; further rows are neither read nor checked.
    const json& blood = swallow.front();
    auto bloodId = intOf(blood, "toolsId"), bloodExp = intOf(blood, "exp");
    if (!inWire(bloodId, 1) || !inWire(bloodExp, 1)) {
        error = unusable("soul_swallow.json", blood);
        return std::nullopt;
    }
    out.bloodId_ = static_cast<int>(*bloodId);
    out.bloodExp_ = *bloodExp;
    for (const auto& row : levels) {
        auto level = intOf(row, "level"), exp = intOf(row, "exp");
        if (!inWire(level) || !inWire(exp)) {
            error = unusable("soul_level.json", row);
            return std::nullopt;
        }
        out.levelExp_.try_emplace(*level, *exp);
    }
    for (const auto& row : souls) {
        auto id = intOf(row, "id"), grade = intOf(row, "grade"), limit = intOf(row, "level_limit");
        auto next = intOf(row, "next_id"), cost = intOf(row, "cost"), money = intOf(row, "money");
        // next_id may be 0, the mark of a top kind, while id must be at least 1. Whether next_id
        // has a row of its own is not checked.
        if (!inWire(id, 1) || !inWire(grade) || !inWire(limit) || !inWire(next) || !inWire(cost) ||
            !inWire(money)) {
            error = unusable("dict_soul.json", row);
            return std::nullopt;
        }
        out.raises_.try_emplace(
            *id, Raise{static_cast<int>(*grade), *limit, static_cast<int>(*next), *cost, *money});
    }
    return out;
}

// The pointer leads into this object's map, so it must not outlive the table.
const SoulGrowthTables::Step* SoulGrowthTables::step(int64_t grade, int64_t soulGrade) const {
    auto it = steps_.find(std::make_pair(grade, soulGrade));
    return it == steps_.end() ? nullptr : &it->second;
}

const SoulGrowthTables::Raise* SoulGrowthTables::raise(int64_t soulId) const {
    auto it = raises_.find(soulId);
    return it == raises_.end() ? nullptr : &it->second;
}

// A missing row and a row that asks for 0 give the same answer, so a caller cannot tell them apart
// here.
int64_t SoulGrowthTables::levelExp(int64_t level) const {
    auto it = levelExp_.find(level);
    return it == levelExp_.end() ? 0 : it->second;
}

}  // namespace mserver
