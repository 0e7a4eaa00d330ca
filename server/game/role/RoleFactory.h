#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "server/storage/Storage.h"

namespace mserver {

class GameConfig;

// Makes the first record of a new role, and the power rule every later change of the
// attributes is measured by.
class RoleFactory {
public:
    struct NewRole {
        int64_t roleId = 0;
        int serverId = 0;
        int64_t userId = 0;
        std::string name;
        int occupation = 1;
        int sex = 0;
        int64_t arenaRank = 0;
        int64_t now = 0;
    };

    // Throws when the tables lack the class's first level, which load() already checks.
    static RoleRow create(const GameConfig& config, const NewRole& role);
    static int64_t power(const nlohmann::json& record);

    // What every new role starts with.
    static constexpr int64_t kStartGold = 5000;
    static constexpr int64_t kStartGem = 50;
    static constexpr int64_t kDailyBossChallenges = 3;
    static constexpr int64_t kDailyQuickBattles = 3;
    static constexpr int64_t kDailyArenaChallenges = 10;
    static constexpr int64_t kArenaChallengeBuys = 5;
    static constexpr int64_t kDailyPkNumber = 10;
    static constexpr int64_t kPackageCapacity = 50;
    static constexpr int64_t kSoulCapacity = 50;
};

}  // namespace mserver
