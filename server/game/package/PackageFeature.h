#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/package/SoulResolveTable.h"

namespace mserver {

// The bags' own requests: 10 more places in the equipment or the soul bag for gems (50
// below 150 places, 100 from there, up to 250), selling every piece of a colour, and
// resolving every bag soul of a grade for what soul_resolve.json gives. Each reads and
// saves the role in one transaction; a refusal changes nothing and answers the error alone.
class PackageFeature : public GameFeature {
public:
    static constexpr int64_t kMaxCapacity = 250;

    explicit PackageFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

    // The gems the next 10 places cost at that capacity; empty at the top.
    static std::optional<int64_t> expansionPrice(int64_t capacity);

private:
    using Sheet = RoleSheet;

    void expandPackage(const ConnectionPtr& connection, const Request& request);
    void expandSoulPackage(const ConnectionPtr& connection, const Request& request);
    // Both expansions, on the record's capacity field; bagEvent follows the answer's change.
    void expand(const ConnectionPtr& connection, const Request& request, const char* field,
                const char* bagEvent);
    void setEquipSellForColor(const ConnectionPtr& connection, const Request& request);
    void soulAllResolve(const ConnectionPtr& connection, const Request& request);

    int sellColor(nlohmann::json& record, nlohmann::json& state, int color) const;
    int resolveGrade(nlohmann::json& state, int grade) const;

    std::optional<SoulResolveTable> resolveTable_;
};

}  // namespace mserver
