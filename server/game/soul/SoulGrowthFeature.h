#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/soul/SoulGrowthTables.h"

namespace mserver {

class SoulTables;

// Growing a soul the role holds: a guide-soul step (soulUpgrade) for its tier's fragments,
// soul drugs and gold, which always succeeds once paid; swallowing soul blood
// (getSoulUpExp), one or as many as the next level needs, the levels carried up to the
// tier's limit; and the degree raise (package 109), which turns a bag soul into the next kind
// for copies of it (same kind, level 0, guide grade 0) and gold, keeping its server id,
// level, experience and guide grade and adding properties up to the new kind's counts. A
// worn soul's growth works the attributes out again. Each request reads and saves the role
// in one transaction; a refusal changes nothing.
class SoulGrowthFeature : public GameFeature {
public:
    static constexpr int kRaiseCode = 109;

    explicit SoulGrowthFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    // Where a soul was found and what became of it, for the answer.
    struct Grown {
        bool worn = false;
        nlohmann::json soul;
    };

    void soulUpgrade(const ConnectionPtr& connection, const Request& request);
    void getSoulUpExp(const ConnectionPtr& connection, const Request& request);
    void mergeSoul(const ConnectionPtr& connection, const Request& request);

    int upgrade(nlohmann::json& record, nlohmann::json& state, int64_t serverId, Grown& out);
    int swallow(nlohmann::json& record, nlohmann::json& state, int64_t serverId, bool once,
                Grown& out);
    int raise(nlohmann::json& record, nlohmann::json& state, int64_t serverId,
              const std::vector<int64_t>& copies, Grown& out);

    // The answer of a step or a swallow: the soul's list and the soul itself under
    // resultKind, the tools, the role; then the event, the list's event, and the tools'.
    void answerGrowth(const ConnectionPtr& connection, Answer& answer, const RoleSheet& sheet,
                      const Grown& grown, const char* resultKind, const char* event);

    const SoulTables* souls() const;

    std::optional<SoulGrowthTables> tables_;
    FightRandom random_;
};

}  // namespace mserver
