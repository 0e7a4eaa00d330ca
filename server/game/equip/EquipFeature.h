#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "server/game/GameFeature.h"

namespace mserver {

// The equipment requests: wearing and taking off pieces, selling and locking them, by the
// rules of EquipRules over the tables of GameConfig::equipment(). Each request reads and
// saves the role in one transaction. A refused wear or take-off answers the error with the
// bag and the worn pieces as they stand ("equipBag", "wearEquip", then "Update_Wear" and
// "Update_Equip"), so a client that showed the change at once puts it back; other refusals
// are the error alone. Pieces come from drops and bosses; no request grants one.
class EquipFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;
    // Pieces stored under renumbered templates are renamed and saved.
    void roleEntered(RoleRow& role, bool away) override;

private:
    using Sheet = RoleSheet;
    using Rule = RoleRule;

    void setEquipWear(const ConnectionPtr& connection, const Request& request);
    void setEquipUnwear(const ConnectionPtr& connection, const Request& request);
    // Both answers of a wear or take-off, success and refusal.
    void answerWearing(const ConnectionPtr& connection, const Request& request, bool argsOk,
                       const Rule& rule);
    // The answer of a change to one bag piece: the error alone, or what `done` adds.
    void answerBagPiece(const ConnectionPtr& connection, const Request& request, bool argsOk,
                        const Rule& rule, const std::function<void(Answer&, const Sheet&)>& done);
    void setEquipSell(const ConnectionPtr& connection, const Request& request);
    void setEquipLocked(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver
