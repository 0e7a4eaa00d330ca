#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// getPlayerData: the record, worn pieces and worn souls of another role of the same game
// server (a gladiator of the arena too), for the client's player views. A role of another
// server, or none, is refused with 2007.
class PlayerViewFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void getPlayerData(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
