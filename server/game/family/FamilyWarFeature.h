#pragma once

#include <array>
#include <optional>
#include <string>

#include "server/game/GameFeature.h"
#include "server/game/family/FamilyStore.h"
#include "server/game/family/FamilyWarStore.h"

namespace mserver {

class FamilyFeature;

// The weekly city war of the families for three cities, on the week of the service's zone
// (the daily reset's offset): chairmen and vice chairmen register their family for one city
// on Mondays and Thursdays, members join on Tuesdays and Fridays until 20:00, and the war is
// fought from 20:00, once, at the first war request after. From 21:00 until the next
// registration the members of a holding family take its first city's salary once.
class FamilyWarFeature : public GameFeature {
public:
    enum class Stage { Registration, Joining, Battle, Results };
    static constexpr int kCities = FamilyWarStore::kCities;
    static constexpr int64_t kBattleHour = 20;

    explicit FamilyWarFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;

    Stage stageAt(int64_t now) const;
    // The start of the latest battle hour at or before now; 0 when there was none.
    int64_t lastBattleAt(int64_t now) const;

private:
    void familyBattleInit(const ConnectionPtr& connection, const Request& request);
    void familyBattleApply(const ConnectionPtr& connection, const Request& request);
    void familyBattleJoin(const ConnectionPtr& connection, const Request& request);
    void familyBattleGetPay(const ConnectionPtr& connection, const Request& request);
    void familyBattleGetDate(const ConnectionPtr& connection, const Request& request);

    // The role's membership, the war brought up to date first; nothing once the request was
    // refused (bad arguments, the role in no family).
    std::optional<FamilyStore::Membership> member(const ConnectionPtr& connection,
                                                  const Request& request, const RoleRow& role,
                                                  bool argsOk);
    // The last war of the server, fought now when its battle hour began since the last one.
    FamilyWarStore::War currentWar(int serverId);
    FamilyWarStore::War fight(int serverId, int64_t battleAt);
    std::optional<FamilyWarStore::Registered> registration(int serverId, int64_t familyId);
    // The award of a city's salary ("type#id|count") and the id-count text the client credits.
    struct Salary {
        std::string award;
        std::string idCount;
    };
    static std::optional<std::array<Salary, kCities>> loadSalaries(const GameContext& context,
                                                                   std::string& error);
    int weekday(int64_t now) const;

    FamilyStore families_;
    FamilyWarStore wars_;
    FamilyFeature* family_ = nullptr;
    std::optional<std::array<Salary, kCities>> salaries_;
};

}  // namespace mserver
