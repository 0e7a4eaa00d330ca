#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/family/FamilyStore.h"
#include "server/game/family/FamilyTables.h"

namespace mserver {

// The families of a game server: the directory, the own family, founding and applying.
// Later family requests (members, notices, shop, card, guard, war) are added here.
class FamilyFeature : public GameFeature {
public:
    // How many families the directory lists at most, which keeps its answer well inside a
    // wire line.
    static constexpr int kDirectorySize = 200;
    // Bytes of a family name read at most; the name rule then decides.
    static constexpr size_t kMaxNameBytes = 256;

    explicit FamilyFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    void getAllFamilyInfo(const ConnectionPtr& connection, const Request& request);
    void openFamily(const ConnectionPtr& connection, const Request& request);
    void createFamily(const ConnectionPtr& connection, const Request& request);
    void joinFamily(const ConnectionPtr& connection, const Request& request);
    // Refuses, and says so, a request with bad arguments, or any while the tables are
    // missing or broken.
    bool refusedUpFront(const ConnectionPtr& connection, const Request& request, bool argsOk);
    // Founding and applying need the family's level and no family yet; 0 when both hold.
    int newcomerRefusal(const RoleRow& role);

    // A family as the directory shows it to a role whose job there is myJob.
    nlohmann::json directoryEntry(const FamilyStore::Family& family, int myJob) const;
    int64_t limitOf(int64_t level) const;

    std::optional<FamilyTables> tables_;
    FamilyStore families_;
};

}  // namespace mserver
