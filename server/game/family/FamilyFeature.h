#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/family/FamilyOperateRules.h"
#include "server/game/family/FamilyStore.h"
#include "server/game/family/FamilyTables.h"

namespace mserver {

// The families of a game server: the directory, the own family, founding and applying;
// running one (level-up, notices, dissolving, the member and applicant lists and the
// operations of its posts). Later family requests (shop, card, guard, war) are added here.
class FamilyFeature : public GameFeature {
public:
    // How many families the directory lists at most, which keeps its answer well inside a
    // wire line.
    static constexpr int kDirectorySize = 200;
    // Bytes of a family name read at most; the name rule then decides.
    static constexpr size_t kMaxNameBytes = 256;
    // A notice may hold this many bytes of UTF-8; up to kMaxNoticeReadBytes are read, so a
    // longer one is refused as a notice, not as a broken request.
    static constexpr size_t kMaxNoticeBytes = 120;
    static constexpr size_t kMaxNoticeReadBytes = 4096;
    // How long a chairman must have been away before a member may impeach him.
    static constexpr int64_t kImpeachAfterSeconds = 7 * 24 * 3600;

    explicit FamilyFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

    // "myFamily" and "roleGuard" (the role's guard and war counters) of the role's family,
    // brought up to date first; false, adding nothing, when the role is in none.
    bool addOwnFamily(int64_t roleId, Answer& answer);
    // Hears the family and the role of each own-family request before it is read, so that a
    // feature with cycles of its own (the guard's days and weeks) brings them up to date.
    using OpenListener = std::function<void(int64_t familyId, int64_t roleId)>;
    void setOpenListener(OpenListener listener) { openListener_ = std::move(listener); }

private:
    void getAllFamilyInfo(const ConnectionPtr& connection, const Request& request);
    void openFamily(const ConnectionPtr& connection, const Request& request);
    void createFamily(const ConnectionPtr& connection, const Request& request);
    void joinFamily(const ConnectionPtr& connection, const Request& request);
    void upgradeFamily(const ConnectionPtr& connection, const Request& request);
    void changeFamilyNotice(const ConnectionPtr& connection, const Request& request);
    void dissolveFamily(const ConnectionPtr& connection, const Request& request);
    void getFamilyMemberInfo(const ConnectionPtr& connection, const Request& request);
    void getFamilyApplyerList(const ConnectionPtr& connection, const Request& request);
    void operateFamily(const ConnectionPtr& connection, const Request& request);
    // The member list to any member, or the applicants to an officer.
    void sendPeople(const ConnectionPtr& connection, const Request& request, bool applicants);

    struct Own {
        FamilyStore::Membership membership;
        FamilyStore::Family family;
    };
    // The role's family, or nothing once the request was refused: the role is in none, or
    // is no officer there when officers is set.
    std::optional<Own> ownFamily(const ConnectionPtr& connection, const Request& request,
                                 const RoleRow& role, bool officers);
    // What the operation needs to know of its target and the family.
    FamilyOperateRules::Case operateCase(const Own& own, const RoleRow& role, int64_t targetId,
                                         int op);
    // Seconds since the role was last seen, 0 while it plays.
    int64_t awaySeconds(const FamilyStore::Person& person) const;
    nlohmann::json personEntry(const FamilyStore::Person& person, bool member) const;
    // Writes the family's name into a stored role's extend data ("" once it has none).
    void recordFamilyName(int64_t roleId, const std::string& name);
    // Refuses, and says so, a request with bad arguments, or any while the tables are
    // missing or broken.
    bool refusedUpFront(const ConnectionPtr& connection, const Request& request, bool argsOk);
    // Founding and applying need the family's level and no family yet; 0 when both hold.
    int newcomerRefusal(const RoleRow& role);

    // A family as the directory shows it to a role whose job there is myJob.
    nlohmann::json directoryEntry(const FamilyStore::Family& family, int myJob) const;
    nlohmann::json ownRecord(const FamilyStore::Family& family,
                             const FamilyStore::Membership& membership);
    static nlohmann::json guardRecord(const FamilyStore::Membership& membership);
    int64_t limitOf(int64_t level) const;

    std::optional<FamilyTables> tables_;
    FamilyStore families_;
    OpenListener openListener_;
};

}  // namespace mserver
