#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/game/role/Wallet.h"
#include "server/net/Answer.h"
#include "server/net/Request.h"
#include "server/storage/Storage.h"

namespace mserver {

class DailyReset;
class GameConfig;

// The mall of a game server: the catalogue of mall.json sold for gems, each item at most its
// limit a day per role. What a role bought is kept in its state under "mallBought" with the
// server's day it was bought on (DailyReset's day), so the counts start again at the day
// change without anything running at midnight. A refused purchase gets an error answer and
// changes nothing.
class MallRules {
public:
    MallRules(const GameConfig& config, const DailyReset& daily) : config_(config), daily_(daily) {}

    // The purchases left today of every catalogue item, as the "hadBuy" change carries them.
    nlohmann::json purchasesLeft(const nlohmann::json& state, int64_t now) const;
    void openShop(const RoleRow& role, int64_t now, Answer& answer) const;
    // Fills the answer; true when the role changed and must be saved.
    bool buyItem(const Request& request, RoleRow& role, const Wallet::When& when,
                 Answer& answer) const;

private:
    const GameConfig& config_;
    const DailyReset& daily_;
};

}  // namespace mserver
