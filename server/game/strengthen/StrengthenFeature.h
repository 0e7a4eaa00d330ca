#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/strengthen/StrengthenTables.h"

namespace mserver {

// Strengthening, rank-up and luck: what a role spends on its pieces and its luck, by the
// rules of StrengthenTables.
// - setEquipStrengthen raises a piece's strengthen level by one step for its costs (per level
//   of the piece: gold, strengthen stones 1020, and protect stones 1021 when protecting), by
//   the step's chance; a failure lowers the level by one, not below 0, unless protected.
// - equipmentUpGrade makes a bag piece the next template of its rank-up row for every
//   material the row lists; strengthen, refine and spirit values stay.
// - useAddLuck spends one blessing oil, which raises, lowers or keeps the oils' share of the
//   role's luck by the oil's chances, within 0 and the table's top.
// Each request reads and saves the role in one transaction; a refusal is the error alone and
// changes nothing.
class StrengthenFeature : public GameFeature {
public:
    explicit StrengthenFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    using Sheet = RoleSheet;
    using Rule = RoleRule;

    void setEquipStrengthen(const ConnectionPtr& connection, const Request& request);
    void equipmentUpGrade(const ConnectionPtr& connection, const Request& request);
    void useAddLuck(const ConnectionPtr& connection, const Request& request);

    // changeRole for a rule of this feature: bad arguments are refused with 2009, unusable
    // tables with 1005.
    int change(const Connection& connection, bool argsOk, Sheet& sheet, const Rule& rule);
    // The answer of a change: the error alone, or what `done` adds.
    void answer(const ConnectionPtr& connection, const Request& request, bool argsOk,
                const Rule& rule, const std::function<void(Answer&, Sheet&)>& done);
    int strengthen(nlohmann::json& record, nlohmann::json& state, int64_t serverId, bool protect,
                   bool& worn, nlohmann::json& piece);
    int upgrade(nlohmann::json& state, int64_t serverId, nlohmann::json& piece);
    int addLuck(nlohmann::json& record, nlohmann::json& state, int64_t toolsId, int& moved);

    std::optional<StrengthenTables> tables_;
    FightRandom random_;
};

}  // namespace mserver
