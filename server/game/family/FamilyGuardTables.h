#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/game/fight/BattleRules.h"
#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The family guard's tables: per family level the five bosses in the order they are fought
// (family_guard.json, which the client reads too), and the chest and the contribution of a
// challenge of that level (family.json).
class FamilyGuardTables {
public:
    static constexpr int kBosses = 5;
    // The chest's special entry that is paid into the family contribution.
    static constexpr int kContributionId = 11;

    struct Boss {
        int id = 0;
        BattleRules::Monster fighter;  // its name, level, full HP and fighting figures
    };
    struct Level {
        std::array<Boss, kBosses> bosses;
        int64_t contribution = 0;        // per challenge; the killer's is doubled
        std::optional<GiftAward> tools;  // the chest's tools; none when it holds only contribution
        int64_t chestContribution = 0;
    };

    // Empty, with the file and the fault in error, when one cannot be used: every level of
    // family.json needs five bosses with an HP from 1, and a chest of tools and contribution.
    static std::optional<FamilyGuardTables> load(const std::filesystem::path& dir,
                                                 std::string& error);

    // nullptr outside the tables.
    const Level* level(int64_t level) const;

private:
    std::map<int64_t, Level> levels_;
};

}  // namespace mserver
