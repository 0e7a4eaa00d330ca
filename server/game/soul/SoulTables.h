#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "shared/equip/Attribute.h"

namespace mserver {

class EquipTables;
class FightRandom;

// The souls' rules from res/config: the soul kinds of dict_soul.json (tier, engraving percent,
// how many properties of which values a soul of the kind carries), the engraving bonus of
// each level (soul_level.json) and the spirit power of each tier and guide-soul grade
// (soul_grade.json). A stored soul is {"serverId", "soulId", "slot", "level", "exp",
// "soulGrade", "rand": [{"kind","value"}], "basic": [...], "blood"}, "blood" the soul blood
// it swallowed.
class SoulTables {
public:
    struct Kind {
        int id = 0;
        int grade = 0;
        int64_t propertyPercent = 0;
        int randNum = 0;
        int basicNum = 0;
        std::array<int64_t, 8> rand{};
        std::array<int64_t, 8> basic{};
    };
    using Sums = std::array<int64_t, mshared::Attribute::Count>;

    // The usable rows of dict_soul.json by id; rows without a positive id are left out.
    static std::map<int, Kind> readKinds(const nlohmann::json& souls);
    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<SoulTables> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<SoulTables> fromJson(const nlohmann::json& souls,
                                              const nlohmann::json& levels,
                                              const nlohmann::json& grades, std::string& error);

    // nullptr for a soul id without a row.
    const Kind* kind(int soulId) const;
    // 0 for a level, tier or guide-soul grade the tables lack.
    int64_t levelPercent(int64_t level) const;
    int64_t gradePercent(int64_t grade, int64_t soulGrade) const;

    // A kind's properties drawn anew: the spirit ones the first kinds the table gives it,
    // the random ones drawn among the kinds with a value, no kind twice.
    static void roll(const Kind& kind, FightRandom& random, nlohmann::json& rand,
                     nlohmann::json& basic);

    // What the state's worn souls ("wearSoul") add to a role whose attributes before them are
    // base: the engraving of the piece worn on each soul's slot (its template's figures),
    // the random properties onto accuracy, dodge and the rates, and the unlocked spirit
    // properties as a share of base raised by the guide-soul power.
    Sums wornShare(const nlohmann::json& state, const EquipTables& equipment,
                   const Sums& base) const;

private:
    std::map<int, Kind> kinds_;
    std::map<int64_t, int64_t> levelPercents_;
    std::map<std::pair<int64_t, int64_t>, int64_t> gradePercents_;
};

}  // namespace mserver
