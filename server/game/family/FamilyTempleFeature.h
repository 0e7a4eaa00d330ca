#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "server/game/GameFeature.h"
#include "server/game/family/FamilyShop.h"
#include "server/game/family/FamilyStore.h"

namespace mserver {

// The family temple: the family shop, paid in contribution, and the family card. A family's
// card is of the highest level that one of its members bought; every member may claim its
// family's share (level × 10 gems) once a server day, and a buyer its own share as well.
// The card data goes out to the family's online members whenever it changes: when a
// purchase is delivered, and at the day change, which the service notices at the family's
// first temple request or entry of the day.
class FamilyTempleFeature : public GameFeature {
public:
    static constexpr int kTopCardLevel = 7;
    // Gems a day of either share, and at once for a purchase, per card level.
    static constexpr int64_t kShareGemsPerLevel = 10;
    static constexpr int64_t kPurchaseGemsPerLevel = 100;

    explicit FamilyTempleFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void roleEntered(RoleRow& role, bool away) override;

    // The payment's delivery of a family card of that level bought by the role: the gems of
    // the purchase to the role, the card to its family, the card data to the family's
    // online members. 0, or the reason it was refused (3115 in no family, 2009 a level
    // outside 1..7, 3022 gems past the wire's range).
    int deliverFamilyCard(int64_t roleId, int level);

    // The same in parts, for the payment that delivers within its own transaction: the
    // purchase's gems to the record (the caller saves it), the card level to the member's
    // row; then, once committed, the card data to the family.
    struct CardCredit {
        int error = 0;
        int64_t familyId = 0;
    };
    CardCredit creditFamilyCard(int64_t roleId, int level, nlohmann::json& record,
                                nlohmann::json& state);
    void familyCardDelivered(int64_t familyId);
    // Whether a family card can be delivered to the role: it is in a family.
    bool canTakeFamilyCard(int64_t roleId);

private:
    void openFamilyShop(const ConnectionPtr& connection, const Request& request);
    void refreshFamilyShop(const ConnectionPtr& connection, const Request& request);
    void buyFamilyShopItem(const ConnectionPtr& connection, const Request& request);
    void openFamilyCard(const ConnectionPtr& connection, const Request& request);
    void getFamilyGem(const ConnectionPtr& connection, const Request& request);

    // The role's membership, or nothing once the request was refused (bad arguments, the
    // shop's table missing, the role in no family).
    std::optional<FamilyStore::Membership> member(const ConnectionPtr& connection,
                                                  const Request& request, const RoleRow& role,
                                                  bool argsOk);
    int64_t today() const;
    // The role's offers of today; a new draw is saved in its row and state.
    std::vector<FamilyShop::Drawn> todaysDraw(RoleRow& role, nlohmann::json& state);
    nlohmann::json cardOf(const FamilyStore::Membership& membership);
    // The card data to every online member of the family but the one of skipRoleId.
    void pushCard(int64_t familyId, int64_t skipRoleId = 0);
    // Sends the card data once a day, when the day's shares are new.
    void catchUpDay(int64_t familyId, int64_t skipRoleId = 0);

    std::optional<FamilyShop> shop_;
    FamilyStore families_;
    std::mt19937_64 rng_;
};

}  // namespace mserver
