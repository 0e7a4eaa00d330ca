#pragma once

#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/charge/ChargeTables.h"

namespace mserver {

// The VIP gifts: each VIP level's gift, a tools item of vip.json, sold once to a role of
// that level or above at its discount price in gems. The levels bought are the state's
// "vipBought".
class VipFeature : public GameFeature {
public:
    explicit VipFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    void getVipItemList(const ConnectionPtr& connection, const Request& request);
    void buyVipItem(const ConnectionPtr& connection, const Request& request);

    std::optional<ChargeTables> tables_;
};

}  // namespace mserver
