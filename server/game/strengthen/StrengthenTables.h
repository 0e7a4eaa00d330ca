#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shared/award/AwardScan.h"

namespace mserver {

// What strengthening, rank-up and luck take from res/config: the costs and chances of each
// strengthen step (strengthen.json, costs per level of the piece), the rank-up rows
// (equipment_upgrade.json: the template, its materials and the template it becomes) and the
// blessing oils with the luck's top (luck_oil.json, the service's own).
class StrengthenTables {
public:
    struct Step {
        int64_t money = 0;    // gold per level of the piece
        int64_t stone = 0;    // strengthen stones (1020) per level
        int64_t protect = 0;  // protect stones (1021) per level, paid only when protecting
        int64_t chance = 0;   // of success, in hundredths of a percent
    };
    struct Upgrade {
        std::vector<mshared::AwardEntry> materials;  // tools entries, each wholly needed
        int next = 0;                                // 0: the top rank
    };
    struct Oil {
        int64_t raise = 0;  // chances in hundredths of a percent
        int64_t lower = 0;
    };

    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<StrengthenTables> load(const std::filesystem::path& dir,
                                                std::string& error);
    static std::optional<StrengthenTables> fromJson(const nlohmann::json& strengthen,
                                                    const nlohmann::json& upgrades,
                                                    const nlohmann::json& oils, std::string& error);

    // nullptr for a level the table lacks.
    const Step* step(int64_t level) const;
    const Upgrade* upgrade(int64_t templateId) const;
    const Oil* oil(int64_t toolsId) const;
    int64_t luckTop() const { return luckTop_; }

private:
    std::vector<Step> steps_;  // by level from 0
    std::map<int64_t, Upgrade> upgrades_;
    std::map<int64_t, Oil> oils_;
    int64_t luckTop_ = 0;
};

}  // namespace mserver
