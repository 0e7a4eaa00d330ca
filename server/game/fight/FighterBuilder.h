#pragma once

#include <nlohmann/json.hpp>

#include "server/game/fight/BattleRules.h"
#include "server/game/fight/Fighter.h"

namespace mserver {

// Turns a role (its record and saved state) or a monster row into a fighter.
class FighterBuilder {
public:
    // Attributes from the record, the battle order from "settingSkills", the passives from
    // the learned skills that have a passive rule.
    static Fighter fromRole(const nlohmann::json& record, const nlohmann::json& state,
                            const BattleRules& rules);
    // A monster row, scaled and given the rates of its side (monster or boss).
    static Fighter fromMonster(const BattleRules::Monster& monster, const BattleRules::Side& side);
};

}  // namespace mserver
