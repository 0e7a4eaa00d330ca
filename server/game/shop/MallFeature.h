#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// The mall's requests: the purchases left today and buying, by the rules of MallRules.
class MallFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void openShop(const ConnectionPtr& connection, const Request& request);
    void buyItem(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
