#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/gift/DiscountPool.h"

namespace mserver {

// The limited discount shop. Each service day a role is offered kOffers offers of the
// pool, drawn at its first look of the day and kept in its state's "discount" with what it
// bought of them ({"day", "offers": [ids], "bought": {id: count}}).
// - openDiscountShop: today's offers with their limits and counts bought.
// - buyDiscountItem: one piece of today's offer, below its limit, for its discount price
//   in gems.
class DiscountShopFeature : public GameFeature {
public:
    static constexpr size_t kOffers = 2;

    explicit DiscountShopFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    void openDiscountShop(const ConnectionPtr& connection, const Request& request);
    void buyDiscountItem(const ConnectionPtr& connection, const Request& request);

    // Today's offers of the state, drawn anew on another day.
    nlohmann::json& today(nlohmann::json& state);
    nlohmann::json list(const nlohmann::json& day) const;

    std::optional<DiscountPool> pool_;
    FightRandom random_;
};

}  // namespace mserver
