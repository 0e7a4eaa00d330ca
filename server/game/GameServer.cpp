/*
 * Admits connections to one game server and guards the requests of its features. A connection
 * starts with user and role 0; enter() checks the ticket, the user and the room left, then fills
 * both slots, and the wrappers made by add() test these slots on each later request. The session
 * registry and playing_ are updated together on entering and closing. Features hear of a leaving
 * role before its session is dropped.
 */
#include "server/game/GameServer.h"

#include "server/game/RoleLoad.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Storage.h"

namespace mserver {

using namespace ErrorCode;

// features_ is built from the member ctx_, not from the moved-from parameter, and the features
// keep a reference to it. ctx_ must therefore stay declared before features_ in the class.
GameServer::GameServer(GameContext context)
    : RequestServer({eREC_InvalidParameter, eREC_ServerError, eREC_UnknownRequest}),
      ctx_(std::move(context)),
      features_(ctx_) {
    addOp("enter", [this](auto& c, auto& r) { enter(c, r); });
    features_.registerRequests(*this);
}

void GameServer::add(const std::string& op, Needs needs, RequestRouter::Handler handler) {
    if (needs == Needs::Nothing) {
        addOp(op, std::move(handler));
        return;
    }
    // The slots are read when a request arrives, not when it is registered, so one wrapper serves
    // a connection before and after it enters.
    addOp(op, [needs, handler = std::move(handler)](const ConnectionPtr& connection,
                                                    const Request& request) {
        if (connection->userId == 0) {
            reply(connection, Answer(request.seq, request.code).error(eREC_NotEntered));
            return;
        }
        if (needs == Needs::Role && connection->roleId == 0) {
            reply(connection, Answer(request.seq, request.code).error(eREC_RoleNotExist));
            return;
        }
        handler(connection, request);
    });
}

// Features go first, as they may still need the session that the next call ends.
void GameServer::onClosed(const ConnectionPtr& connection) {
    features_.sessionLeft(*connection);
    ctx_.sessions.left(*connection);
    playing_.erase(connection.get());
}

void GameServer::enter(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto userId = args.integer("userId", 1, INT32_MAX);
    Answer answer(request.seq);
    if (!args.ok()) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    if (*serverId != ctx_.info.serverId) {
        reply(connection, answer.error(eREC_AreaNotExist));
        return;
    }
    // The user id alone proves nothing: only a live ticket of that user's login admits it,
    // unless this connection has already entered as that user.
    const bool again = connection->userId == *userId;
    // The iterator is used again when the ticket is spent, which happens only if ticketed is true
    // and it thus points at a string.
    auto ticket = request.args.find("ticket");
    const bool ticketed =
        ticket != request.args.end() && ticket->is_string() &&
        ctx_.sessions.admits(ticket->get_ref<const std::string&>(), *userId, ctx_.clock());
    if (!again && !ticketed) {
        reply(connection, answer.error(eREC_LogInAgain));
        return;
    }
    if (!ctx_.storage.userExists(*userId)) {
        reply(connection, answer.error(eREC_UserNotExist));
        return;
    }
    // A connection already counted may enter again on a full server: with maxPlayers 100 and 100
    // playing, it passes while a new one is refused.
    if (!playing_.count(connection.get()) && playing_.size() >= ctx_.maxPlayers) {
        reply(connection, answer.error(eREC_ServerUserFull));
        return;
    }
    // Spent only after the last refusal, so a user turned away by a full server keeps the ticket.
    if (ticketed) ctx_.sessions.spend(ticket->get_ref<const std::string&>());
    // Must be worked out before the registry and the connection's slots are overwritten below, or
    // the earlier play could no longer be told.
    const bool stillPlayed = ctx_.sessions.playedElsewhere(*userId, *connection) ||
                             (connection->userId == *userId && connection->roleId != 0);
    if (connection->userId != 0 && connection->userId != *userId) {
        // The connection stops playing its earlier user and role.
        features_.sessionLeft(*connection);
        ctx_.sessions.left(*connection);
    }
    ctx_.sessions.entered(*userId, connection);
    connection->userId = *userId;
    // Cleared until a role is found, so a user without one is refused requests that need a role.
    connection->roleId = 0;
    connection->signedIn();
    playing_.insert(connection.get());

    auto role = ctx_.storage.findRole(ctx_.info.serverId, *userId);
    if (!role) {
        reply(connection, answer.event("Create_Role"));
        return;
    }
    connection->roleId = role->roleId;
    // The order matters: entering may change the row, append() sends it as changed, and the
    // features' own changes follow the record.
    features_.roleEntered(*role, !stillPlayed);
    RoleLoad::append(answer, *role, ctx_);
    features_.roleLoaded(*role, answer);
    reply(connection, answer.event("Start_Main"));
}

}  // namespace mserver
