#pragma once

#include <cstdint>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/family/FamilyGuardTables.h"
#include "server/game/family/FamilyStore.h"

namespace mserver {

class FamilyFeature;
class FightService;

// The family guard: five bosses a family level, fought in turn by all members of a family
// together. A member may challenge only the family's current boss; the damage stays with
// the family, so the next fight starts from the HP left. Each challenge pays the level's
// contribution (doubled for the killer) to the member and to the family's experience. The
// fifth kill opens the chest, which every member may claim once.
//
// A member has three challenges a server day and may buy more, each 20 gems dearer than the
// last of the day. The bosses, the chest and the claims begin anew at Monday's day change.
// Both cycles are brought up to date lazily: as the role enters, opens its family or sends
// a guard request.
class FamilyGuardFeature : public GameFeature {
public:
    static constexpr int64_t kDailyChallenges = 3;
    static constexpr int64_t kPriceStep = 20;

    explicit FamilyGuardFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;
    void roleEntered(RoleRow& role, bool away) override;

    // The Monday-based week of a server day.
    static int64_t weekOf(int64_t day);

private:
    void startFamilyBoss(const ConnectionPtr& connection, const Request& request);
    void buyFamilyBatTimes(const ConnectionPtr& connection, const Request& request);
    void getFamilyBossBox(const ConnectionPtr& connection, const Request& request);

    void catchUp(int64_t familyId, int64_t roleId);
    struct Own {
        FamilyStore::Membership membership;
        FamilyStore::Family family;
        const FamilyGuardTables::Level* level = nullptr;
    };
    // The role's family with both cycles up to date, or the refusal's code.
    int own(int64_t roleId, Own& out);

    std::optional<FamilyGuardTables> tables_;
    FamilyStore families_;
    FamilyFeature* family_ = nullptr;
    FightService* fights_ = nullptr;
};

}  // namespace mserver
