#pragma once
// The fighters of the fight being replayed, keyed by position code: (member + 1) * 10 +
// team, team 0 the own side and 1 the enemy, member the place within the side in record
// order. The battle sentences read only the names.
#include <map>
#include <string>

namespace mora {

struct BattleFighter {
    int pos = 0;
    std::string name;
    int hp = 0;  // at the start of the fight, also the maximum shown
    int mp = 0;
    int lostHp = 0;  // negative after heals
    int lostMp = 0;
    int roleTypes = 0;  // 0 player character, 1 monster
};

using BattleFighterTable = std::map<int, BattleFighter>;

inline constexpr int positionCode(int member, int team) {
    return (member + 1) * 10 + team;
}
inline constexpr int teamOfPosition(int code) {
    return code % 10;
}
inline constexpr int memberOfPosition(int code) {
    return code / 10 - 1;
}

}  // namespace mora
