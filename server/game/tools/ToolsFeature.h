#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/tools/ToolsTables.h"

namespace mserver {

// The tools requests: using (opening) items and compounding soul fragments into souls.
// A use tests again what the tools card tests (the held count, the level, a chest's key,
// room in the equipment bag), rolls the item's contents once per piece and credits them;
// chests 1013 and 1015 open only with their keys, one key per chest, whichever of the pair
// is used. Each request reads and saves the role in one transaction; a refusal is the error
// alone and changes nothing.
class ToolsFeature : public GameFeature {
public:
    explicit ToolsFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    struct Sheet {
        RoleRow row;
        nlohmann::json before;  // the record as it was read
        nlohmann::json record;
        nlohmann::json state;
    };
    // What a use credited, in the award string's order.
    struct Credit;

    void setToolsUse(const ConnectionPtr& connection, const Request& request);
    void soulCompound(const ConnectionPtr& connection, const Request& request);

    // Reads the connection's role into the sheet and runs the rule on it in one transaction,
    // saving the role when the rule gives 0; otherwise the refusal's code (bad arguments
    // 2009, unusable tables 1003), nothing saved.
    int change(const Connection& connection, bool argsOk, Sheet& sheet,
               const std::function<int(Sheet&)>& rule);
    // The refusal of a use, or 0 after the sheet took it.
    int use(Sheet& sheet, int toolsId, int64_t count, Credit& credit);
    int compound(Sheet& sheet, int toolsId, nlohmann::json& soul);
    void save(Sheet& sheet);

    std::optional<ToolsTables> tables_;
    FightRandom random_;
};

}  // namespace mserver
