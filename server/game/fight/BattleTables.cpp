/*
 * Loads the rules, the drops and the daily reset from one directory in that order, and stops at
 * the first that fails, leaving its error for the caller.
 */
#include "server/game/fight/BattleTables.h"

namespace mserver {

std::optional<BattleTables> BattleTables::load(const std::filesystem::path& dir,
                                               std::string& error) {
    auto rules = BattleRules::load(dir, error);
    if (!rules) return std::nullopt;
    auto drops = Drops::load(dir, error);
    if (!drops) return std::nullopt;
    auto daily = DailyReset::load(dir, error);
    if (!daily) return std::nullopt;
    return BattleTables{std::move(*rules), std::move(*drops), std::move(*daily)};
}

}  // namespace mserver
