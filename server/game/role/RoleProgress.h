#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mserver {

class BattleRules;
class GameConfig;

// Experience and gold that a role earns, and what a level brings: the fighting attributes
// worked out again for it (RoleAttributes), the next level's experience and the class's
// skills whose role level it reaches.
class RoleProgress {
public:
    struct Result {
        bool levelled = false;
        bool learned = false;  // skills were added to "skillList"
    };

    // The role stays at the table's last level, with its experience stopping at the maximum.
    static Result addExp(nlohmann::json& record, nlohmann::json& state, int64_t exp,
                         const GameConfig& config, const BattleRules& rules);
    // Adds (or, with a negative amount, takes) a counted field of the record, kept within
    // the wire's 32-bit range and never below 0.
    static void addCount(nlohmann::json& record, const char* key, int64_t amount);
    // Learns the class's first skill levels that the role's level has reached.
    static bool learnSkills(nlohmann::json& record, nlohmann::json& state,
                            const BattleRules& rules);
};

}  // namespace mserver
