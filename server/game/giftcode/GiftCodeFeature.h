#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// Gift codes: a role exchanges a code that an operator added (mora-server --add-gift-code)
// for its award, once per role and while the code has uses left.
class GiftCodeFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void getAwardCdk(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
