#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/activity/OpeningStore.h"
#include "server/game/activity/OpeningTables.h"

namespace mserver {

// The server-opening events of a game server's first days, by the rules of OpeningTables.
// - getStartActivityState: each seven-day task's places taken on this game server and the
//   role's state (0 can take, 1 taken, 2 no place left, 3 not reached yet).
// - getStartActivityAward(id, itemId): a task reached and not taken by the role, while a
//   place is left (taken in the same transaction); itemId 0 for a task of award type 1, else
//   the template of one equipment entry of its list, which alone is credited.
// - getOpenActData: the role's opening figures and claims and the ranking holders, frozen
//   at the first request after the two-day window (top five by level and by arena rank of
//   this game server) and empty before.
// - getOpenActAward(id, itemId): the same checks against the figures; ranking awards only
//   after the window, for the holder of the row's place.
// A claim credits the award to the bags (refused when the equipment does not fit) and
// answers with the bags' and the role's changes, the claim event, one "Get_Item_Msg" per
// item (equipment by its new server id) and "Update_Main". A refusal changes nothing.
class ActivityFeature : public GameFeature {
public:
    static constexpr int64_t kRankWindow = 2 * 24 * 3600;
    static constexpr int kRankPlaces = 5;
    enum TaskState { CanGet = 0, Taken = 1, Full = 2, Unreached = 3 };

    explicit ActivityFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    // Checks a claim on the role and names the award to credit; 0, or the refusal's code.
    using ClaimRule =
        std::function<int(const RoleRow& role, nlohmann::json& record, nlohmann::json& state,
                          int64_t id, int64_t itemId, std::optional<GiftAward>& award)>;

    void getStartActivityState(const ConnectionPtr& connection, const Request& request);
    void getStartActivityAward(const ConnectionPtr& connection, const Request& request);
    void getOpenActData(const ConnectionPtr& connection, const Request& request);
    void getOpenActAward(const ConnectionPtr& connection, const Request& request);

    void claim(const ConnectionPtr& connection, const Request& request, const char* event,
               const ClaimRule& rule);
    int claimTask(const RoleRow& role, nlohmann::json& record, nlohmann::json& state, int64_t id,
                  int64_t itemId, std::optional<GiftAward>& award);
    int claimOpening(const RoleRow& role, nlohmann::json& record, nlohmann::json& state, int64_t id,
                     int64_t itemId, std::optional<GiftAward>& award);
    bool reached(const OpeningTables::Task& task, const nlohmann::json& record) const;
    int taskState(const RoleRow& role, const nlohmann::json& record, const nlohmann::json& state,
                  const OpeningTables::Task& task);
    // The holders, frozen now when the window is over and they are not yet; call it inside
    // a transaction.
    void freezeWhenDue(int serverId);
    bool rankWindowOver() const;

    std::optional<OpeningTables> tables_;
    OpeningStore store_;
};

}  // namespace mserver
