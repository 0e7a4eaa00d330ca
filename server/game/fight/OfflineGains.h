#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/fight/Drops.h"

namespace mserver {

class FightRandom;
class FightRunner;

// The fights a role would have fought in a stretch of time on one map (the time away, or a
// quick battle), fought one after another as in play: each takes its replay and the rest
// after it. The gains are credited as they come.
class OfflineGains {
public:
    // The "offline" change of the wire.
    struct Summary {
        int64_t seconds = 0;
        int64_t fights = 0;
        std::optional<int64_t> level;  // only when it rose
        int64_t exp = 0;
        int64_t gold = 0;  // from the fights; sales are in saleGold
        int64_t items = 0;
        std::array<int64_t, 5> byColor{};
        int64_t sold = 0;
        int64_t saleGold = 0;

        nlohmann::json toJson() const;
        // Reads what toJson wrote; empty for anything else.
        static std::optional<Summary> fromJson(const nlohmann::json& value);
        // Two summaries not yet shown become one.
        void add(const Summary& later);
    };
    struct Gains {
        Summary summary;
        Drops::Loot loot;
        bool learned = false;
    };

    // Fights until the seconds are used up or the rules' most fights were fought; none when
    // the map has nothing to fight. summary.seconds is the stretch given.
    static Gains run(const FightRunner& runner, nlohmann::json& record, nlohmann::json& state,
                     int mapIndex, int64_t seconds, FightRandom& random);
};

}  // namespace mserver
