#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "server/game/DailyReset.h"
#include "server/game/fight/BattleRules.h"
#include "server/game/fight/Drops.h"

namespace mserver {

// The tables of fights, drops and the daily reset, loaded together at start-up.
struct BattleTables {
    BattleRules rules;
    Drops drops;
    DailyReset daily;

    // Empty, with the table and the fault in error, when one cannot be used.
    static std::optional<BattleTables> load(const std::filesystem::path& dir, std::string& error);
};

}  // namespace mserver
