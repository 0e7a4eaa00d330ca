#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/game/fight/Drops.h"
#include "server/game/fight/FightRecord.h"

namespace mserver {

// The "battle" change of the wire: fighters, rounds of attacks of actions, and the result
// with the gains that were credited.
class BattleRecordWriter {
public:
    struct Result {
        bool levelled = false;
        int64_t exp = 0;
        int64_t gold = 0;  // all the fight credited: the foes' gold and the pieces sold at once
        const Drops::Loot* loot = nullptr;
    };

    static nlohmann::json write(const FightRecord& record, const Result& result);
};

}  // namespace mserver
