/*
 * Routes openShop and buyItem, both of which need a role, to handlers that load the role, let
 * MallRules fill an Answer with the request's seq, and reply.
 */
#include "server/game/shop/MallFeature.h"

#include "server/game/fight/BattleTables.h"
#include "server/game/shop/MallRules.h"
#include "server/net/Connection.h"

namespace mserver {

void MallFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("openShop", Needs::Role, this, &MallFeature::openShop);
    router.add("buyItem", Needs::Role, this, &MallFeature::buyItem);
}

void MallFeature::openShop(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    MallRules(ctx_.config, ctx_.battle.daily)
        .openShop(requireRole(*connection), ctx_.clock(), answer);
    reply(connection, answer);
}

void MallFeature::buyItem(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    Answer answer(request.seq);
    // A refusal returns false and leaves the role untouched, so it is not written. A purchase is
    // saved before the reply goes out.
    if (MallRules(ctx_.config, ctx_.battle.daily).buyItem(request, role, Wallet::now(ctx_), answer))
        ctx_.storage.saveRole(role);
    reply(connection, answer);
}

}  // namespace mserver
