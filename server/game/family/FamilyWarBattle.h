#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/game/fight/BattleRules.h"
#include "server/game/fight/Fighter.h"

namespace mserver {

// The battle for one city of the city war. The families that entered (registered, with
// members who joined) are paired in registration order, first with second, third with
// fourth; an odd one out goes on unfought; the winners meet again in the same way until one
// is left, which takes the city. A match is a row of duels: the front fighters of the two
// families fight one on one, the loser is out and the winner fights on against the next
// with the HP and MP it kept, having regained a tenth of its start values (never past them).
// The family with a fighter left wins.
class FamilyWarBattle {
public:
    struct Member {
        int64_t roleId = 0;
        Fighter fighter;
    };
    struct Entrant {
        int64_t familyId = 0;
        std::string name;
        std::vector<Member> members;  // in the order they joined; none never enter
    };
    struct Outcome {
        int64_t holder = 0;  // 0 when nobody entered
        nlohmann::json matches = nlohmann::json::array();
    };

    FamilyWarBattle(const BattleRules& rules, uint64_t seed) : rules_(rules), seed_(seed) {}

    Outcome fight(const std::vector<Entrant>& entrants) const;

private:
    // The match as the progress shows it; aWon tells which side won.
    nlohmann::json match(const Entrant& a, const Entrant& b, uint64_t seed, bool& aWon) const;

    const BattleRules& rules_;
    uint64_t seed_;
};

}  // namespace mserver
