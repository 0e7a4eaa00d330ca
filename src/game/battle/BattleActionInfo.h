#pragma once
// One replayed action as the fighter panels read it: who acted on whom, with which skill,
// of which kind and for how much.
#include <string>

namespace mora {

struct BattleActionInfo {
    int round = 0;  // 0-based; the attack and action indexes are not kept
    int atker_Team = 0;
    int target_Team = 0;
    int atker_Pos = 0;
    int target_Pos = 0;
    std::string atker;
    std::string target;
    int skill = 0;  // 0: the normal attack
    int passiveSkill = 0;
    int type = 0;  // ActionType
    // HP or MP taken (negative HP: healed), the HP of a rebirth, or the buff id.
    int value = 0;

    bool operator==(const BattleActionInfo&) const = default;
};

}  // namespace mora
