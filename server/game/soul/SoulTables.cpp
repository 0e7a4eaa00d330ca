/*
 * Loads the soul rules and applies them in two ways: roll draws the properties of a soul, and
 * wornShare adds up what the worn souls give a role. Loading is lenient with soul kinds, whose bad
 * figures are brought into range, but strict with the level and grade percents, where one bad row
 * refuses the load. wornShare joins the stored JSON with these tables and the equipment templates,
 * and returns sums to be added without touching the base it was given. Stored figures are clamped
 * as they are read, since the state is not checked beforehand.
 */
#include "server/game/soul/SoulTables.h"

#include <algorithm>
#include <vector>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightRandom.h"
#include "shared/soul/SoulEngraving.h"

namespace mserver {
namespace {

using mshared::Attribute;
using mshared::SoulEngraving;
using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;
constexpr int64_t kWireMax = INT32_MAX;
// Kind's arrays hold eight values and are indexed up to this count, so it must not grow past 8
// without them.
constexpr size_t kKinds = SoulEngraving::kKinds;

bool inWire(const std::optional<int64_t>& v, int64_t lo = 0) {
    return v && *v >= lo && *v <= kWireMax;
}

// A missing figure counts as 0 and one out of range moves to the nearer end, so -5 also becomes 0.
int64_t clampedOf(const json& row, const char* key) {
    return std::clamp<int64_t>(intOf(row, key).value_or(0), 0, kWireMax);
}

// The pointer leads into the caller's JSON and holds only while that is unchanged. A state that is
// no object gives nullptr too, as find then yields end().
const json* listIn(const json& state, const char* key) {
    auto it = state.find(key);
    return it != state.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

std::map<int, SoulTables::Kind> SoulTables::readKinds(const json& souls) {
    std::map<int, Kind> kinds;
    if (!souls.is_array()) return kinds;
    for (const auto& row : souls) {
        auto id = intOf(row, "id");
        if (!inWire(id, 1)) continue;
        Kind kind;
        kind.id = static_cast<int>(*id);
        kind.grade = static_cast<int>(clampedOf(row, "grade"));
        kind.propertyPercent = clampedOf(row, "property_percent");
        // Both counts are capped at 8, the length of the value arrays; roll indexes basic up to
        // basicNum without a check of its own.
        kind.randNum = static_cast<int>(std::min<int64_t>(clampedOf(row, "rand_num"), 8));
        kind.basicNum = static_cast<int>(std::min<int64_t>(clampedOf(row, "basic_num"), 8));
        // The columns count from 1 and the arrays from 0: k = 0 reads rand_property_1 and
        // basic_property_1.
        for (size_t k = 0; k < kKinds; ++k) {
            const std::string n = std::to_string(k + 1);
            kind.rand[k] = clampedOf(row, ("rand_property_" + n).c_str());
            kind.basic[k] = clampedOf(row, ("basic_property_" + n).c_str());
        }
        // With a repeated id the first row stays.
        kinds.try_emplace(kind.id, kind);
    }
    return kinds;
}

std::optional<SoulTables> SoulTables::load(const std::filesystem::path& dir, std::string& error) {
    auto souls = StoredJson::file(dir / "dict_soul.json");
    auto levels = StoredJson::file(dir / "soul_level.json");
    auto grades = StoredJson::file(dir / "soul_grade.json");
    if (!souls || !levels || !grades) {
        error = "dict_soul.json, soul_level.json or soul_grade.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*souls, *levels, *grades, error);
}

std::optional<SoulTables> SoulTables::fromJson(const json& souls, const json& levels,
                                               const json& grades, std::string& error) {
    error.clear();
    if (!souls.is_array() || !levels.is_array() || !grades.is_array()) {
        error = "dict_soul.json, soul_level.json and soul_grade.json must be arrays";
        return std::nullopt;
    }
    SoulTables out;
    // Rows with a bad id are skipped here rather than refused, unlike those of the two tables
    // below.
    out.kinds_ = readKinds(souls);
    for (const auto& row : levels) {
        auto level = intOf(row, "level"), percent = intOf(row, "property_percent");
        if (!inWire(level) || !inWire(percent)) {
            error = "soul_level.json: a row is unusable (" + row.dump() + ")";
            return std::nullopt;
        }
        // The first row of a level wins, and the same goes for a repeated grade pair below.
        out.levelPercents_.try_emplace(*level, *percent);
    }
    for (const auto& row : grades) {
        auto grade = intOf(row, "grade"), soulGrade = intOf(row, "soulGrade");
        auto percent = intOf(row, "percent");
        if (!inWire(grade) || !inWire(soulGrade) || !inWire(percent)) {
            error = "soul_grade.json: a row is unusable (" + row.dump() + ")";
            return std::nullopt;
        }
        out.gradePercents_.try_emplace(std::make_pair(*grade, *soulGrade), *percent);
    }
    return out;
}

const SoulTables::Kind* SoulTables::kind(int soulId) const {
    auto it = kinds_.find(soulId);
    return it == kinds_.end() ? nullptr : &it->second;
}

int64_t SoulTables::levelPercent(int64_t level) const {
    auto it = levelPercents_.find(level);
    return it == levelPercents_.end() ? 0 : it->second;
}

int64_t SoulTables::gradePercent(int64_t grade, int64_t soulGrade) const {
    auto it = gradePercents_.find(std::make_pair(grade, soulGrade));
    return it == gradePercents_.end() ? 0 : it->second;
}

// Both outputs are replaced whole, so a soul's earlier properties do not survive a new roll. The
// spirit list takes its kinds in order from 1 and keeps those whose value is 0; only the random
// list leaves such kinds out.
void SoulTables::roll(const Kind& kind, FightRandom& random, json& rand, json& basic) {
    basic = json::array();
    for (int k = 0; k < kind.basicNum; ++k)
        basic.push_back({{"kind", k + 1}, {"value", kind.basic[static_cast<size_t>(k)]}});
    std::vector<int> kinds;
    for (size_t k = 0; k < kKinds; ++k)
        if (kind.rand[k] > 0) kinds.push_back(static_cast<int>(k + 1));
    rand = json::array();
    // Each drawn kind is erased from the pool, which is what prevents repeats. The pool may run
    // out first: a randNum of 3 with two valued kinds gives two entries.
    for (int i = 0; i < kind.randNum && !kinds.empty(); ++i) {
        const auto at =
            static_cast<size_t>(random.between(0, static_cast<int64_t>(kinds.size()) - 1));
        const int k = kinds[at];
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(at));
        rand.push_back({{"kind", k}, {"value", kind.rand[static_cast<size_t>(k - 1)]}});
    }
}

// Works soul by soul through engraving, random and spirit properties. The spirit shares are taken
// from base and not from the growing sums, so the order of the worn souls does not change the
// result.
SoulTables::Sums SoulTables::wornShare(const json& state, const EquipTables& equipment,
                                       const Sums& base) const {
    Sums add{};
    const json* worn = listIn(state, "wearSoul");
    if (!worn) return add;
    // Without a list of worn pieces only the engraving falls away; the other two parts still
    // count.
    const json* pieces = listIn(state, "wearEquip");
    for (const json& soul : *worn) {
        // Clamping comes before the cast because a plain narrowing could turn a huge id into a
        // real one: 4294968097 would typically become 801.
        const Kind* k = kind(static_cast<int>(
            std::clamp<int64_t>(StoredJson::integer(soul, "soulId"), 0, kWireMax)));
        if (!k) continue;
        const int64_t slot = StoredJson::integer(soul, "slot");
        const int64_t level = std::clamp<int64_t>(StoredJson::integer(soul, "level"), 0, kWireMax);
        const int64_t soulGrade = StoredJson::integer(soul, "soulGrade");

        // The engraving, of the piece on the same slot, as the card shows it.
        for (const json& piece : pieces ? *pieces : json::array()) {
            // The first piece on the slot decides. Once it is found the search ends, even when its
            // template is unknown and it gives nothing.
            if (StoredJson::integer(piece, "slot") != slot) continue;
            const auto* t = equipment.equipment(static_cast<int>(
                std::clamp<int64_t>(StoredJson::integer(piece, "equipId"), 0, kWireMax)));
            if (!t) break;
            for (const auto& line :
                 SoulEngraving::lines(t->main, k->propertyPercent + levelPercent(level))) {
                // A line with a range feeds two attributes, its low and its high figure each going
                // to a sum of its own.
                add[static_cast<size_t>(line.low)] += line.lowValue;
                if (line.range) add[static_cast<size_t>(line.high)] += line.highValue;
            }
            break;
        }
        if (const json* rand = listIn(soul, "rand")) {
            for (const json& p : *rand) {
                auto into = SoulEngraving::randomInto(static_cast<int>(
                    std::clamp<int64_t>(StoredJson::integer(p, "kind"), 0, kWireMax)));
                // A kind that maps to no attribute is passed over, so an odd stored entry does not
                // spoil the rest.
                if (into)
                    add[static_cast<size_t>(*into)] +=
                        std::clamp<int64_t>(StoredJson::integer(p, "value"), 0, kWireMax);
            }
        }
        if (const json* basic = listIn(soul, "basic")) {
            // A tier and grade without a row give a power of 0 here, and the shares are still
            // worked out with it.
            const int64_t power = gradePercent(k->grade, soulGrade);
            int position = 0;
            for (const json& p : *basic) {
                // The position is the place in the list, not the property's kind, and it advances
                // before the unlock test so that a locked entry still takes up its place. Kind 6
                // listed second therefore unlocks as position 2.
                ++position;
                if (!SoulEngraving::spiritUnlocked(static_cast<int>(level), position)) continue;
                const int64_t value =
                    std::clamp<int64_t>(StoredJson::integer(p, "value"), 0, kWireMax);
                for (Attribute::Id a : SoulEngraving::spiritInto(static_cast<int>(
                         std::clamp<int64_t>(StoredJson::integer(p, "kind"), 0, kWireMax)))) {
                    // One spirit kind may raise several attributes, each by a share of its own
                    // base figure.
                    add[static_cast<size_t>(a)] +=
                        SoulEngraving::spiritShare(base[static_cast<size_t>(a)], value, power);
                }
            }
        }
    }
    return add;
}

}  // namespace mserver
