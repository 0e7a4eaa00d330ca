#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mserver {

// The client's action kinds of a battle record.
enum class ActionKind : int {
    HpChange = 1,
    MpChange = 2,
    Dodge = 3,
    Crit = 4,
    ResetMp = 5,
    ResetHp = 6,
    AddBuff = 7,
    DecBuff = 8,
    DoubleHit = 9,
    StrikeBack = 10,
    RainHp = 11,
    RainMp = 12,
};

struct FightAction {
    int atkTeam = 0;
    int destTeam = 0;
    int atker = 0;  // position codes
    int dest = 0;
    ActionKind kind = ActionKind::HpChange;
    int skill = 0;
    int passive = 0;
    int64_t value = 0;
};

// One fighter as the record shows it: start HP and MP, which are also its maxima.
struct FighterInfo {
    int team = 0;
    int pos = 0;  // (member + 1) * 10 + team
    std::string name;
    int level = 1;
    int64_t hp = 0;
    int64_t mp = 0;
    int type = 0;  // 0 a player character, 1 a monster
    int occupation = 0;
    int sex = 0;
    int tag = 0;  // a monster's id
    // What the fighter had left when the fight ended; only the service reads it.
    int64_t hpLeft = 0;
    int64_t mpLeft = 0;
};

// A fight as rounds of attacks (one fighter's turn each) of actions.
struct FightRecord {
    using Attack = std::vector<FightAction>;
    using Round = std::vector<Attack>;

    std::vector<FighterInfo> fighters;
    std::vector<Round> rounds;
    int winTeam = 1;

    // The client's replay takes one tick per attack; an empty round or record still costs one.
    int64_t replayTicks() const {
        int64_t ticks = 0;
        for (const auto& round : rounds) {
            ticks += round.empty() ? 1 : static_cast<int64_t>(round.size());
        }
        return ticks == 0 ? 1 : ticks;
    }
};

}  // namespace mserver
