/*
 * Handles three requests with which a role spends items, and for strengthening also gold, on its
 * equipment and luck. Each handler reads its arguments and passes answer() two functions: a rule
 * that checks, spends and changes the role, and one that fills the reply from the result. answer()
 * runs the rule through change() and sends the error alone when the code is not 0. Results travel
 * from rule to reply in the handler's locals, captured by reference, which works because both
 * functions are called before answer() returns.
 */
#include "server/game/strengthen/StrengthenFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;

constexpr int kStrengthenStone = 1020;
constexpr int kProtectStone = 1021;
// The oils' share of the luck, kept apart so that working the attributes out again keeps it.
constexpr const char* kBlessedLuck = "blessedLuck";
// Keeps this feature's draws apart from the fights' and the tools' of the same seed.
constexpr uint64_t kSeedMix = 0x9e3779b97f4a7c15ULL;

// Returns the given list's end() when nothing matches, so the result has to be compared with the
// end of that same list. A piece without an integer serverId matches no id.
json::iterator byServerId(json& list, int64_t serverId) {
    return std::find_if(list.begin(), list.end(),
                        [&](const json& piece) { return intOf(piece, "serverId") == serverId; });
}

// Costs of a step are per level of the piece; a product past the wire's range no role holds.
int64_t times(int64_t perLevel, int64_t level) {
    // A cost of 3 per level at level 20 gives 60. A level below 0 counts as 0, so a cost cannot
    // turn into a gain, and one above 1000 counts as 1000.
    return perLevel * std::clamp<int64_t>(level, 0, 1000);
}

}  // namespace

StrengthenFeature::StrengthenFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    tables_ = StrengthenTables::load(context.configDir, error);
    // Unusable tables do not stop construction: the requests can still be registered, and change()
    // then answers them with eREC_DictDataError.
    if (!tables_)
        ServerLog::warn("the strengthen tables are unusable (" + error +
                        "); nothing can be strengthened, ranked up or blessed");
}

void StrengthenFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("setEquipStrengthen", Needs::Role, this, &StrengthenFeature::setEquipStrengthen);
    router.add("equipmentUpGrade", Needs::Role, this, &StrengthenFeature::equipmentUpGrade);
    router.add("useAddLuck", Needs::Role, this, &StrengthenFeature::useAddLuck);
}

int StrengthenFeature::change(const Connection& connection, bool argsOk, Sheet& sheet,
                              const Rule& rule) {
    return changeRole(connection, sheet, argsOk, [&](json& record, json& state) {
        // The rules dereference tables_ without a check of their own, so they must be reached
        // through here.
        return tables_ ? rule(record, state) : eREC_DictDataError;
    });
}

int StrengthenFeature::strengthen(json& record, json& state, int64_t serverId, bool protect,
                                  bool& worn, json& out) {
    json& wornList = EquipRules::list(state, "wearEquip");
    json& bag = EquipRules::list(state, "equipBag");
    auto piece = byServerId(wornList, serverId);
    worn = piece != wornList.end();
    if (!worn) {
        piece = byServerId(bag, serverId);
        if (piece == bag.end()) return eREC_EquipmentNotExist;
    }
    const EquipTables& equipment = ctx_.config.equipment();
    // An absent id becomes 0 and is refused, as are ids past the int range, which the cast would
    // otherwise narrow to a different template.
    const auto templateId = intOf(*piece, "equipId").value_or(0);
    const auto* t = templateId > 0 && templateId <= INT32_MAX
                        ? equipment.equipment(static_cast<int>(templateId))
                        : nullptr;
    if (!t) return eREC_EquipmentUnknow;
    const int64_t level = intOf(*piece, "strengthenLevel").value_or(0);
    const int64_t top = static_cast<int64_t>(equipment.strengthenSteps().size());
    if (level >= top) return eREC_EquipmentStrenthenMaxLevel;
    // The top level comes from the equipment tables and the step from this feature's own, so a
    // level below the top can still lack a step.
    const StrengthenTables::Step* step = tables_->step(level);
    if (!step) return eREC_DictDataError;

    const int64_t stones = times(step->stone, t->level);
    const int64_t gold = times(step->money, t->level);
    const int64_t protects = protect ? times(step->protect, t->level) : 0;
    if (ToolsBag::quantity(state, kProtectStone) < protects ||
        ToolsBag::quantity(state, kStrengthenStone) < stones) {
        return eREC_ItemNotEnough;
    }
    if (StoredJson::integer(record, "gold") < gold) return eREC_NotEnoughGold;
    // The refusals are all behind at this point. The costs are taken before the draw and stay
    // spent when it fails.
    ToolsBag::spend(state, kStrengthenStone, stones);
    if (protects > 0) ToolsBag::spend(state, kProtectStone, protects);
    RoleProgress::addCount(record, "gold", -gold);

    // From level 5 a success gives 6 and a failure 4, or 5 when protected; at level 0 a failure
    // stays at 0.
    int64_t next = level + 1;
    if (!random_.chance(step->chance)) next = protect ? level : std::max<int64_t>(level - 1, 0);
    (*piece)["strengthenLevel"] = next;
    out = *piece;
    // This has to follow the write of the new level, which the attributes are worked out from. A
    // bag piece does not need it.
    if (worn) RoleAttributes::recompute(record, state, equipment);
    return 0;
}

int StrengthenFeature::upgrade(json& state, int64_t serverId, json& out) {
    json& bag = EquipRules::list(state, "equipBag");
    auto piece = byServerId(bag, serverId);
    if (piece == bag.end()) {
        json& worn = EquipRules::list(state, "wearEquip");
        return byServerId(worn, serverId) != worn.end() ? eREC_EquipmentWeared
                                                        : eREC_EquipmentNotExist;
    }
    const StrengthenTables::Upgrade* row = tables_->upgrade(intOf(*piece, "equipId").value_or(0));
    // A next template that the equipment tables do not know is refused too, so a piece does not
    // end up with an id that strengthen() would reject.
    if (!row || row->next == 0 || !ctx_.config.equipment().equipment(row->next)) {
        return eREC_EquipmentCouldNotUpgrade;
    }
    // The service wants every listed material, whatever the screen lets through.
    for (const auto& m : row->materials) {
        if (ToolsBag::quantity(state, m.id) < m.count) return eREC_ItemNotEnough;
    }
    // Spending waits until every material has passed its check, so a shortage of the second is
    // found before the first is taken.
    for (const auto& m : row->materials) ToolsBag::spend(state, m.id, m.count);
    // Only the template changes: strengthen, refine and spirit values go with the piece.
    (*piece)["equipId"] = row->next;
    out = *piece;
    return 0;
}

int StrengthenFeature::addLuck(json& record, json& state, int64_t toolsId, int& moved) {
    const StrengthenTables::Oil* oil = tables_->oil(toolsId);
    if (!oil) return eREC_NotABlessingOil;
    // The spend doubles as the check that an oil is held. The oil is gone even if the draw leaves
    // the luck as it was.
    if (!ToolsBag::spend(state, static_cast<int>(toolsId), 1)) return eREC_ItemNotEnough;
    const int64_t draw = random_.between(1, FightRandom::kCertain);
    int step = 0;
    // One draw covers both chances as adjoining ranges: with raise 30 and lower 20, draws 1 to 30
    // raise, 31 to 50 lower and the rest change nothing.
    if (draw <= oil->raise) {
        step = 1;
    } else if (draw <= oil->raise + oil->lower) {
        step = -1;
    }
    const int64_t blessed = StoredJson::integer(state, kBlessedLuck);
    const int64_t now = std::clamp<int64_t>(blessed + step, 0, tables_->luckTop());
    // Reports the real move, not the draw: a raise at the top gives 0. A stored share above the
    // top, say 12 with a top of 9, drops by 3 but is reported as -1.
    moved = static_cast<int>(std::clamp<int64_t>(now - blessed, -1, 1));
    state[kBlessedLuck] = now;
    RoleAttributes::recompute(record, state, ctx_.config.equipment());
    return 0;
}

void StrengthenFeature::answer(const ConnectionPtr& connection, const Request& request, bool argsOk,
                               const Rule& rule, const std::function<void(Answer&, Sheet&)>& done) {
    Sheet sheet;
    Answer answer(request.seq);
    if (const int code = change(*connection, argsOk, sheet, rule)) {
        reply(connection, answer.error(code));
        return;
    }
    done(answer, sheet);
    reply(connection, answer);
}

void StrengthenFeature::setEquipStrengthen(const ConnectionPtr& connection,
                                           const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto protect = args.integer("protect", 0, 1);
    bool worn = false;
    json piece;
    answer(
        connection, request, args.ok(),
        [&](json& record, json& state) {
            // serverId and protect can be empty when args.ok() is false, so they are dereferenced
            // inside the rule, after changeRole has been given the chance to refuse, and not
            // before.
            return strengthen(record, state, *serverId, *protect == 1, worn, piece);
        },
        [&](Answer& a, Sheet& sheet) {
            a.change("equipMerge", json::array({piece}));
            a.change("tools", sheet.state["tools"]);
            a.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
            a.event("Strengthen_Update");
            if (worn) {
                a.event("Update_Wear").event("Equip_AttributeChange");
            } else {
                a.event("Update_Equip");
            }
            a.event("Update_Role").event("Update_Main");
        });
}

void StrengthenFeature::equipmentUpGrade(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    json piece;
    // A rank-up costs materials but no gold, so the rule ignores the record and the reply carries
    // no roleMerge. The piece comes from the bag, hence the single equipment event.
    answer(
        connection, request, args.ok(),
        [&](json&, json& state) { return upgrade(state, *serverId, piece); },
        [&](Answer& a, Sheet& sheet) {
            a.change("equipMerge", json::array({piece}));
            a.change("tools", sheet.state["tools"]);
            a.event("Update_Equip").event("Update_Tools");
        });
}

void StrengthenFeature::useAddLuck(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto toolsId = args.integer("toolsId", 1, INT32_MAX);
    int moved = 0;
    answer(
        connection, request, args.ok(),
        [&](json& record, json& state) { return addLuck(record, state, *toolsId, moved); },
        [&](Answer& a, Sheet& sheet) {
            a.change("useLuckState", moved);
            a.change("tools", sheet.state["tools"]);
            a.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
            a.event("Use_Add_Luck").event("Update_Tools").event("Update_Role").event("Update_Main");
        });
}

}  // namespace mserver
