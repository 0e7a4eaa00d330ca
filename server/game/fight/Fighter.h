#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mserver {

// Everything a fight needs to know of one side's member. Rates are in hundredths of a percent.
struct Fighter {
    enum Kind : int { Physical = 0, Magic = 1, Taoist = 2 };

    std::string name;
    int level = 1;
    int type = 0;  // 0 a player character, 1 a monster
    int occupation = 0;
    int sex = 0;
    int tag = 0;
    int64_t hp = 1;
    int64_t mp = 0;
    // What it enters the fight with when a fight carries on from an earlier one (the city
    // war's duels); below 0 it enters with full HP and MP.
    int64_t enterHp = -1;
    int64_t enterMp = -1;
    int attackKind = Physical;
    std::array<int64_t, 3> attackMin{};
    std::array<int64_t, 3> attackMax{};
    std::array<int64_t, 3> defenceMin{};
    std::array<int64_t, 3> defenceMax{};
    int64_t accuracy = 0;
    int64_t dodge = 0;
    int64_t crit = 0;
    int64_t critDam = 0;
    int64_t doubleHit = 0;
    int64_t strikeBack = 0;
    int64_t vertigo = 0;
    int64_t reincarnate = 0;
    int64_t manaprevent = 0;
    int64_t drainlife = 0;
    std::vector<int> skillOrder;  // skill row ids, tried in turn
    std::vector<int> passives;    // learned passive skill row ids
    // What beating this fighter is worth.
    int64_t exp = 0;
    int64_t gold = 0;
};

}  // namespace mserver
