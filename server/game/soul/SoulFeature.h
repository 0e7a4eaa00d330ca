#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/package/SoulResolveTable.h"
#include "server/game/role/Wallet.h"

namespace mserver {

class SoulTables;

// A role's souls: wearing one of the soul bag on a slot 1-9 (the soul there goes back to the
// bag), taking a worn one off while the soul bag has room, rebuilding a bag soul for gems
// (its properties drawn anew by its tier, level and experience back to 0, 80 % of the soul
// blood it swallowed back) and resolving a bag soul for what its grade yields. Wearing and
// taking off work the attributes out again. Each request reads and saves the role in one
// transaction; a refusal changes nothing, and a refused wear or take-off still tells the
// client the soul bag and the worn souls as they are.
class SoulFeature : public GameFeature {
public:
    static constexpr int64_t kRebuildGems = 50;
    static constexpr int64_t kBloodBackPercent = 80;
    static constexpr int kSoulBlood = 1077;

    explicit SoulFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    using Sheet = RoleSheet;
    using Rule = RoleRule;

    void soulWear(const ConnectionPtr& connection, const Request& request);
    void soulUnWear(const ConnectionPtr& connection, const Request& request);
    void soulRestartProperty(const ConnectionPtr& connection, const Request& request);
    void soulResolve(const ConnectionPtr& connection, const Request& request);

    // Wearing and taking off: the bag and the worn souls go with every answer.
    void answerWearing(const ConnectionPtr& connection, const Request& request, bool argsOk,
                       const Rule& rule);
    int wear(nlohmann::json& record, nlohmann::json& state, int64_t serverId, int64_t slot) const;
    int takeOff(nlohmann::json& record, nlohmann::json& state, int64_t serverId) const;
    int rebuild(nlohmann::json& record, nlohmann::json& state, int64_t serverId,
                const Wallet::When& when, bool& bloodBack);
    int resolve(nlohmann::json& state, int64_t serverId) const;

    const SoulTables* tables() const;

    std::optional<SoulResolveTable> resolveTable_;
    FightRandom random_;
};

}  // namespace mserver
