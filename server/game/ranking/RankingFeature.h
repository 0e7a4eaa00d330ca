#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// The ranking boards of a game server: the top roles by level, by power or by arena rank.
class RankingFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void getRankingList(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
