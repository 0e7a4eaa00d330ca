#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace mserver {

// What growing a soul costs and gives, from res/config: a guide-soul step of each tier and
// guide-soul grade (soul_upgrade.json: the tier's fragments, soul drugs 1078 and gold), the
// experience of one soul blood (soul_swallow.json), the experience each level needs
// (soul_level.json), and each kind's raise (dict_soul.json: the next kind, the copies and
// the gold it takes, and the tier's level limit).
class SoulGrowthTables {
public:
    static constexpr int kTopSoulGrade = 6;
    static constexpr int kSoulDrug = 1078;
    static constexpr int kFragmentBase = 1070;  // the fragments of tier t are 1070 + t

    struct Step {
        int materialId = 0;
        int64_t materials = 0;
        int64_t drugs = 0;
        int64_t money = 0;
    };
    struct Raise {
        int grade = 0;
        int64_t levelLimit = 0;
        int nextId = 0;  // 0 at the top
        int64_t cost = 0;
        int64_t money = 0;
    };

    // Empty, with the fault in error, when a table is missing or a row is unusable (a step
    // whose material is not its tier's fragments among them).
    static std::optional<SoulGrowthTables> load(const std::filesystem::path& dir,
                                                std::string& error);
    static std::optional<SoulGrowthTables> fromJson(const nlohmann::json& steps,
                                                    const nlohmann::json& swallow,
                                                    const nlohmann::json& levels,
                                                    const nlohmann::json& souls,
                                                    std::string& error);

    // nullptr where the table has no step (guide-soul grade 6, an unknown tier).
    const Step* step(int64_t grade, int64_t soulGrade) const;
    // nullptr for a soul id without a row.
    const Raise* raise(int64_t soulId) const;
    // The experience that reaching the level takes; 0 where the table has no row.
    int64_t levelExp(int64_t level) const;
    int bloodId() const { return bloodId_; }
    int64_t bloodExp() const { return bloodExp_; }

private:
    std::map<std::pair<int64_t, int64_t>, Step> steps_;
    std::map<int64_t, Raise> raises_;
    std::map<int64_t, int64_t> levelExp_;
    int bloodId_ = 0;
    int64_t bloodExp_ = 0;
};

}  // namespace mserver
