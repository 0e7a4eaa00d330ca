#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mserver {

// What a role did in its game server's first six days, as the server-opening events count
// it: gems spent, gems recharged and the days with a recharge. Kept in the role record's
// "opening" object. Spends and recharges outside the window leave the figures alone.
class OpeningFigures {
public:
    static constexpr int64_t kDaySeconds = 24 * 3600;
    static constexpr int64_t kWindowDays = 6;

    // The moment of a spend or recharge and the opening of the role's game server.
    struct When {
        int64_t now = 0;
        int64_t serverOpenedAt = 0;
    };
    static bool inWindow(const When& when);

    static void addSpent(nlohmann::json& record, int64_t gems, const When& when);
    // For the payment feature: a recharge of that many gems.
    static void addRecharge(nlohmann::json& record, int64_t gems, const When& when);

    static int64_t spent(const nlohmann::json& record);
    static int64_t recharged(const nlohmann::json& record);
    static int64_t rechargeDays(const nlohmann::json& record);
};

}  // namespace mserver
