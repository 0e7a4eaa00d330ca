#pragma once

#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/boss/BossTables.h"

namespace mserver {

class FightService;

// The elite bosses, a ladder of 24 by the rows of BossTables.
// - fightBoss fights boss n (1 to 24, at most the role's "bossId" + 1) for one of the day's
//   boss challenges, spent win or lose; a win drops each of the boss's entries by its chance
//   into the tools bag. The fight is paced and answered as a map fight; "bossId", which the
//   map bosses raise, stays as it is.
// - buyBossNumber sells one more boss challenge for the table's gems, as often a day as the
//   table allows.
// A refusal is the error alone and changes nothing.
class BossFeature : public GameFeature {
public:
    explicit BossFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;

private:
    void fightBoss(const ConnectionPtr& connection, const Request& request);
    void buyBossNumber(const ConnectionPtr& connection, const Request& request);
    int buy(nlohmann::json& record, nlohmann::json& state) const;

    std::optional<BossTables> tables_;
    FightService* fights_ = nullptr;
};

}  // namespace mserver
