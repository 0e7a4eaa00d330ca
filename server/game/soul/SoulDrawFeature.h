#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/soul/SoulDrawTable.h"

namespace mserver {

// The soul shop's draws: a trial draw spends soul tokens, a pray draw gems; every soul drawn
// goes into the soul bag at level 0 with its properties rolled by its tier, and a single draw
// may bring one extra award entry. A draw needs room in the soul bag for all its souls. It
// reads and saves the role in one transaction; a refusal changes nothing.
class SoulDrawFeature : public GameFeature {
public:
    static constexpr int kSoulToken = 1079;

    explicit SoulDrawFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    // What a granted draw made: the new souls' server ids and the extra entry's award text.
    struct Drawn {
        std::string soulIds;
        std::string award;
        bool toolsChanged = false;
    };

    void buySoul(const ConnectionPtr& connection, const Request& request);
    int draw(nlohmann::json& record, nlohmann::json& state, int buyType, Drawn& out);
    void credit(nlohmann::json& record, nlohmann::json& state, const mshared::AwardEntry& extra,
                Drawn& out) const;

    std::optional<SoulDrawTable> table_;
    FightRandom random_;
};

}  // namespace mserver
