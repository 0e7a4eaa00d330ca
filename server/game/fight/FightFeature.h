#pragma once

#include "server/game/GameFeature.h"
#include "server/game/fight/FightService.h"

namespace mserver {

// The fight requests: map fights, map-boss fights, quick battles and the auto-sell settings,
// answered by the FightService. A role's daily counts and the fights of its time away are
// settled as it is created and as it enters.
class FightFeature : public GameFeature {
public:
    explicit FightFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void roleCreated(RoleRow& role) override { fights_.created(role); }
    void roleEntered(RoleRow& role, bool away) override { fights_.entered(role, away); }
    void sessionLeft(const Connection& connection) override;

    // Hears what each map fight and map-boss fight dropped, after it was saved.
    void setLootListener(FightService::LootListener listener);
    // For features whose fights of their own go out as fight answers.
    FightService& fights() { return fights_; }

private:
    void setBattle(const ConnectionPtr& connection, const Request& request);
    void fightMapBoss(const ConnectionPtr& connection, const Request& request);
    void setQuickBattle(const ConnectionPtr& connection, const Request& request);
    void setBattleSettings(const ConnectionPtr& connection, const Request& request);

    FightService fights_;
};

}  // namespace mserver
