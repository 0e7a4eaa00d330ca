#pragma once

#include <cstdint>
#include <vector>

#include "server/game/fight/BattleRules.h"
#include "server/game/fight/FightRecord.h"
#include "server/game/fight/Fighter.h"

namespace mserver {

// Plays one fight between two sides of one or two fighters each, by the battle rules, and
// writes it down as the client replays it. The same seed and fighters give the same fight.
//
// Every fighter acts once a round, in the order of their position codes (10, 11, 20, 21);
// a turn is one attack of the record. The fight ends when a side has nobody standing, or
// after the rules' last round, which the own side loses.
class FightSimulator {
public:
    static constexpr size_t kMaxPerSide = 2;

    FightSimulator(const BattleRules& rules, uint64_t seed) : rules_(rules), seed_(seed) {}

    // Members past the second of a side are left out.
    FightRecord run(const std::vector<Fighter>& own, const std::vector<Fighter>& enemies) const;

private:
    const BattleRules& rules_;
    uint64_t seed_;
};

}  // namespace mserver
