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
    struct Sheet {
        RoleRow row;
        nlohmann::json before;  // the record as it was read
        nlohmann::json record;
        nlohmann::json state;
    };
    using Rule = std::function<int(nlohmann::json& record, nlohmann::json& state)>;
    // Reads the connection's role into the sheet and runs the rule on it in one transaction,
    // saving the role when the rule gives 0. On a refusal (bad arguments: 2009) the sheet
    // keeps the role as stored and the error code is returned.
    int change(const Connection& connection, Sheet& sheet, bool argsOk, const Rule& rule);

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
