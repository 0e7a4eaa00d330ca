#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// The kill-value wash: one kill-wash drug (tools 1030) takes 100 off the role's kill value,
// never below 0. Until PK fights come nothing raises the value; the drug is sold in the mall.
class WashFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void washPkValue(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
