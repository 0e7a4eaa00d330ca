/*
 * Hands the client's fight requests to one FightService and sends back the answers it builds; no
 * fight rule is decided here. registerRequests ties four request names to thin handlers, which
 * pass the connection's roleId and the request to the service and reply on the same connection.
 * The end of a session and the loot listener are passed on in the same way.
 */
#include "server/game/fight/FightFeature.h"

#include "server/net/Connection.h"

namespace mserver {

FightFeature::FightFeature(const GameContext& context)
    : GameFeature(context),
      fights_({ctx_.storage, ctx_.config, ctx_.battle, ctx_.clock, ctx_.fightSeed}) {}

void FightFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    // The handlers take connection->roleId as it stands, so each of these four names is registered
    // with Needs::Role.
    router.add("setBattle", Needs::Role, this, &FightFeature::setBattle);
    router.add("package:104", Needs::Role, this, &FightFeature::fightMapBoss);
    router.add("setQuickBattle", Needs::Role, this, &FightFeature::setQuickBattle);
    router.add("setBattleSettings", Needs::Role, this, &FightFeature::setBattleSettings);
    // The client tells that it finished replaying a fight; nothing here waits for it, and it
    // gets no answer.
    router.add("gameTheEnd", Needs::Nothing, [](const ConnectionPtr&, const Request&) {});
}

void FightFeature::sessionLeft(const Connection& connection) {
    // A roleId of 0 needs no check here, because left() returns at once for it.
    fights_.left(connection.roleId);
}

void FightFeature::setLootListener(FightService::LootListener listener) {
    fights_.setLootListener(std::move(listener));
}

void FightFeature::setBattle(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.mapFight(connection->roleId, request));
}

void FightFeature::fightMapBoss(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.bossFight(connection->roleId, request));
}

void FightFeature::setQuickBattle(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.quickBattle(connection->roleId, request));
}

void FightFeature::setBattleSettings(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.battleSettings(connection->roleId, request));
}

}  // namespace mserver
