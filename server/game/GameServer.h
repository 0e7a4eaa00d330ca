#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>

#include "server/game/GameContext.h"
#include "server/game/GameFeatures.h"
#include "server/game/GameServerInfo.h"
#include "server/game/RequestRouter.h"
#include "server/net/RequestServer.h"

namespace mserver {

// One game server: entering with a user id and the ticket of its login, the sessions of its
// players and the routing of every other request to the game feature that added it. Every
// request but "enter" and the few a feature takes from anyone needs an entered user.
class GameServer : public RequestServer, private RequestRouter {
public:
    explicit GameServer(GameContext context);
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    const GameServerInfo& info() const { return ctx_.info; }
    size_t playing() const { return playing_.size(); }
    // The feature of that class; null when the server has none.
    template <class Feature>
    Feature* feature() const {
        return features_.find<Feature>();
    }

    void onClosed(const std::shared_ptr<Connection>& connection) override;

private:
    using ConnectionPtr = std::shared_ptr<Connection>;

    // Answers "not entered" (or "no role") in place of the handler unless the connection has one.
    void add(const std::string& op, Needs needs, RequestRouter::Handler handler) override;
    void enter(const ConnectionPtr& connection, const Request& request);

    GameContext ctx_;
    GameFeatures features_;
    std::unordered_set<const Connection*> playing_;
};

}  // namespace mserver
