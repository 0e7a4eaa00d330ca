#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/gift/AchieveTable.h"

namespace mserver {

// The achievements of AchieveTable. A role's claimed ids are its state's "achieveClaimed";
// the service days on which it entered, for the login type, are counted in "achieveDays".
// - getFinishAwardState: per type the first unclaimed achievement, state 1 when the role
//   reaches it, else 0; an id 0 row in state 2 for a type claimed whole.
// - getFinishAward: the type's current achievement, reached; its award is credited in
//   storage with the claim, and the answer hands it to the client as "achieveAward",
//   which the client credits to its own store.
// The badge flag "newAchieve" of the role record is 1 while a shown row may be claimed;
// every save of a role brings it up to date, and so does entering.
class AchieveFeature : public GameFeature {
public:
    explicit AchieveFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;
    void roleCreated(RoleRow& role) override;
    void roleEntered(RoleRow& role, bool away) override;
    void recordChanging(nlohmann::json& record, const nlohmann::json& state) override;

private:
    void getFinishAwardState(const ConnectionPtr& connection, const Request& request);
    void getFinishAward(const ConnectionPtr& connection, const Request& request);

    // The type's first unclaimed achievement; null when all are claimed.
    const AchieveTable::Achievement* current(int type, const nlohmann::json& state) const;
    bool reached(const AchieveTable::Achievement& achievement, const nlohmann::json& record,
                 const nlohmann::json& state) const;
    nlohmann::json rows(const nlohmann::json& record, const nlohmann::json& state) const;
    // Counts the service day of now once; true when it was new.
    bool countDay(nlohmann::json& state) const;
    // Sets "newAchieve"; true when it changed.
    bool markBadge(nlohmann::json& record, const nlohmann::json& state) const;

    std::optional<AchieveTable> table_;
};

}  // namespace mserver
