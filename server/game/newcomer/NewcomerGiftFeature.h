#pragma once

#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/newcomer/NewcomerGiftTable.h"

namespace mserver {

// The newcomer online gift (package 110): the tiers of xinshouhaoli.json one after the other,
// each once its wait from "online_gift_time" has passed; a claim starts the next wait.
class NewcomerGiftFeature : public GameFeature {
public:
    static constexpr int kCode = 110;

    explicit NewcomerGiftFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    void onlineGift(const ConnectionPtr& connection, const Request& request);

    std::optional<NewcomerGiftTable> table_;
};

}  // namespace mserver
