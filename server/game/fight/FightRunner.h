#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/game/fight/BattleRules.h"
#include "server/game/fight/Drops.h"
#include "server/game/fight/FightRecord.h"
#include "server/game/fight/Fighter.h"

namespace mserver {

class FightRandom;
class GameConfig;

// One fight of a role on a map, and what it earns: experience and level-ups, gold and drops
// are written into the role's record and state as they are won.
class FightRunner {
public:
    struct Context {
        const GameConfig& config;
        const BattleRules& rules;
        const Drops& drops;
        // Makes a piece of that template for the bag, with its server id.
        std::function<nlohmann::json(int templateId)> newPiece;
    };
    enum class Foe { Monsters, Boss };
    struct Outcome {
        FightRecord record;
        int64_t exp = 0;
        int64_t gold = 0;  // the foes'; what the pieces sold at once brought is in loot
        bool levelled = false;
        bool learned = false;
        Drops::Loot loot;
        bool won() const { return record.winTeam == 0; }
    };

    explicit FightRunner(Context context) : ctx_(std::move(context)) {}

    // Empty when the map does not exist or has no such foe. Monsters: one of the map's, and
    // from the rules' map level a second one by their chance; the boss fights alone.
    std::optional<Outcome> fight(nlohmann::json& record, nlohmann::json& state, int mapIndex,
                                 Foe foe, FightRandom& random) const;
    // A fight against foes that another feature made (an elite boss): a win earns their
    // experience and gold; what else it drops is that feature's to give.
    Outcome against(nlohmann::json& record, nlohmann::json& state,
                    const std::vector<Fighter>& enemies, FightRandom& random) const;

    const BattleRules& rules() const { return ctx_.rules; }

private:
    Context ctx_;
};

}  // namespace mserver
