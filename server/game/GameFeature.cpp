#include "server/game/GameFeature.h"

#include <stdexcept>

#include "server/net/Connection.h"
#include "server/net/RequestServer.h"

namespace mserver {

void GameFeature::reply(const ConnectionPtr& connection, const Answer& answer) {
    RequestServer::reply(connection, answer);
}

RoleRow GameFeature::requireRole(const Connection& connection) const {
    auto role = ctx_.storage.findRoleById(connection.roleId);
    if (!role) throw std::runtime_error("the entered role has no row");
    return std::move(*role);
}

}  // namespace mserver
