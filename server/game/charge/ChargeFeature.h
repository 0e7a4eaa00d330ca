#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/game/GameFeature.h"
#include "server/game/charge/ChargeTables.h"
#include "server/game/charge/OrderStore.h"

namespace mserver {

class ActivityHallFeature;
class FamilyTempleFeature;

// Recharging through the local test payment channel, and the first-charge reward. An order
// is taken for a tier of charge.json at the table's own price, stored open, and credited
// once when its payment is confirmed (POST /pay/confirm, or at once in auto mode): the
// tier's gems, VIP points, the recharge totals, the charge flags and the order list, and
// for a family card the temple's delivery, for a month card the activity hall's (refused
// while that card still runs).
class ChargeFeature : public GameFeature {
public:
    static constexpr const char* kFirstChargeAward = "2#101|1,5#833|1";
    // VIP points and recharge figures per yuan.
    static constexpr int64_t kPointsPerYuan = 10;

    enum class Confirmed { Credited, Unknown, AlreadyCredited, Refused };

    explicit ChargeFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;

    // Credits the order of that id if it is open and its role plays on this game server;
    // the role's live session hears of it at once, an absent role at its next entry.
    Confirmed confirm(const std::string& orderId);

private:
    void createOrder(const ConnectionPtr& connection, const Request& request);
    void getFirstCharge(const ConnectionPtr& connection, const Request& request);

    // 0 when an order of the tier may be taken for the role, else the refusal.
    int orderRefusal(const ChargeTables::Tier& tier, int64_t roleId);
    // The delivery of the tier into the record and state, within the caller's transaction.
    int deliver(const ChargeTables::Tier& tier, int64_t roleId, nlohmann::json& record,
                nlohmann::json& state, int64_t& familyId);

    std::optional<ChargeTables> tables_;
    OrderStore orders_;
    FamilyTempleFeature* temple_ = nullptr;
    ActivityHallFeature* hall_ = nullptr;
};

}  // namespace mserver
