/*
 * Answers the tripod requests and brings a role's tripod up to date when it is created or enters.
 * A request handler reads its arguments, lets refusedUpFront turn the request away, then builds a
 * TripodRules over the loaded tables, the equipment and the one random stream they share. The rule
 * runs inside changeRole; a code other than 0 is answered as the error alone, and 0 leads to an
 * answer built from the changed sheet. Arguments and tables may be dereferenced only after
 * refusedUpFront has returned false.
 */
#include "server/game/tripod/TripodFeature.h"

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/tripod/TripodRules.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

// Melting's chances draw from a stream of their own, apart from the fights'.
constexpr uint64_t kTripodSeedMix = 0x7419'0d5e'11a3'c0deULL;

}  // namespace

// A failed load does not stop the server: tables_ stays empty, settle then does nothing and the
// requests are answered with eREC_ServerError.
TripodFeature::TripodFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kTripodSeedMix) {
    std::string error;
    tables_ = TripodTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the tripod tables are unusable (" + error + "); the tripod is off");
}

void TripodFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("setTripodMelting", Needs::Role, this, &TripodFeature::setTripodMelting);
    router.add("setEquipSmeltingChange", Needs::Role, this, &TripodFeature::setEquipSmeltingChange);
    router.add("setEquipSmeltingUp", Needs::Role, this, &TripodFeature::setEquipSmeltingUp);
    router.add("setTripodSwallow", Needs::Role, this, &TripodFeature::setTripodSwallow);
}

// Works on parsed copies and writes them back only when the rules report a change, so an
// up-to-date row keeps its text exactly and its caller can skip the save.
bool TripodFeature::settle(RoleRow& role) {
    if (!tables_) return false;
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    TripodRules rules(*tables_, ctx_.config.equipment(), random_);
    if (!rules.settle(state)) return false;
    // Has to run before the dumps below: the tripod counts in the role's attributes, and the row's
    // own power field is copied from the recomputed record.
    RoleAttributes::recompute(record, state, ctx_.config.equipment());
    role.record = record.dump();
    role.state = state.dump();
    role.power = StoredJson::integer(record, "power");
    return true;
}

// The row is changed in place and nothing is saved here, so the result of settle is not needed.
void TripodFeature::roleCreated(RoleRow& role) {
    settle(role);
}

// Only a role whose tripod really changed is written; entering again with a current one costs no
// save.
void TripodFeature::roleEntered(RoleRow& role, bool /*away*/) {
    if (settle(role)) ctx_.storage.saveRole(role);
}

bool TripodFeature::refusedUpFront(const ConnectionPtr& connection, const Request& request,
                                   bool argsOk) {
    // Bad arguments are reported ahead of unusable tables when both apply.
    const int code = !argsOk ? eREC_InvalidParameter : !tables_ ? eREC_ServerError : 0;
    if (code) reply(connection, Answer(request.seq).error(code));
    return code != 0;
}

void TripodFeature::setTripodMelting(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    // -1 is admitted because it marks an empty slot; melt skips it.
    auto slots = args.integers("serverIds", 6, -1, INT32_MAX);
    if (refusedUpFront(connection, request, args.ok())) return;
    TripodRules rules(*tables_, ctx_.config.equipment(), random_);
    TripodRules::Melting melting;
    RoleSheet sheet;
    // The storage is asked for a new id only when the rule gives a piece back. A refused melt may
    // leave a partly counted gain in melting, which does no harm because the error is answered
    // before melting is read.
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        return rules.melt(
            record, state, *slots, [&] { return ctx_.storage.nextEquipServerId(); }, melting);
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // A melt that succeeds has taken each named piece, so the request's own ids, without the empty
    // slots, are the list of removed ones. Pieces given back carry new ids and go out separately
    // in equipMerge.
    json removed = json::array();
    for (int64_t id : *slots)
        if (id != -1) removed.push_back(id);
    answer.change("equipRemove", removed);
    if (!melting.pieces.empty()) answer.change("equipMerge", melting.pieces);
    // The stacks carry the quantity held after the melt, while the Get_Item_Msg events below carry
    // only what was gained. With 12 held and 3 given back, the stack says 15 and the event 3.
    if (!melting.items.empty()) {
        json stacks = json::array();
        for (const auto& [id, count] : melting.items)
            stacks.push_back({{"toolsId", id}, {"quantity", ToolsBag::quantity(sheet.state, id)}});
        answer.change("toolsMerge", stacks);
    }
    answer.change("tripod", sheet.state.at("tripod"));
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Tripod_Update");
    if (melting.levelUp) answer.event("Melting_Upgrade");
    for (const auto& [id, count] : melting.items)
        answer.event("Get_Item_Msg", "1#" + std::to_string(id) + "|" + std::to_string(count));
    // Each id is followed by a bar, the last one too, as in "801|802|". The event is sent even
    // when no piece came back, with an empty list.
    std::string list;
    for (const auto& piece : melting.pieces)
        list += std::to_string(StoredJson::integer(piece, "serverId")) + "|";
    answer.event("Get_EquipList_Msg", list);
    answer.event("Update_Equip");
    if (!melting.items.empty()) answer.event("Update_Tools");
    reply(connection, answer);
}

void TripodFeature::answerPiece(const ConnectionPtr& connection, const Request& request,
                                int64_t serverId, const char* eventName, bool toolsChanged,
                                const RoleRule& rule) {
    RoleSheet sheet;
    const int code = changeRole(*connection, sheet, true, rule);
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // The piece is looked up again in the changed sheet, so the answer shows its new values. The
    // pointer can be used untested because both rules passed in here give 0 only for a piece found
    // in the bag or worn.
    const bool worn = TripodRules::worn(sheet.state, serverId);
    const json* piece = EquipRules::find(sheet.state, worn ? "wearEquip" : "equipBag", serverId);
    answer.change("equipMerge", json::array({*piece}));
    if (toolsChanged) {
        answer.change(
            "toolsMerge",
            json::array(
                {{{"toolsId", TripodRules::kChangeStone},
                  {"quantity", ToolsBag::quantity(sheet.state, TripodRules::kChangeStone)}}}));
    }
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event(eventName);
    if (toolsChanged) answer.event("Update_Tools");
    if (worn) answer.event("Update_Wear").event("Equip_AttributeChange");
    reply(connection, answer);
}

void TripodFeature::setEquipSmeltingChange(const ConnectionPtr& connection,
                                           const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    if (refusedUpFront(connection, request, args.ok())) return;
    TripodRules rules(*tables_, ctx_.config.equipment(), random_);
    // true, because a reroll is paid in change stones and the client needs the new stack. Refining
    // is paid from the role's gold or gems, which roleMerge covers, and passes false.
    answerPiece(connection, request, *serverId, "Smelting_Change", true,
                [&](json& record, json& state) { return rules.reroll(record, state, *serverId); });
}

void TripodFeature::setEquipSmeltingUp(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    // The range keeps the cast to int below lossless and the tier within the table's bounds.
    auto tier = args.integer("tier", 1, TripodTables::kTiers);
    if (refusedUpFront(connection, request, args.ok())) return;
    TripodRules rules(*tables_, ctx_.config.equipment(), random_);
    answerPiece(connection, request, *serverId, "Smelting_Up", false,
                [&](json& record, json& state) {
                    return rules.refine(record, state, *serverId, static_cast<int>(*tier),
                                        Wallet::now(ctx_));
                });
}

void TripodFeature::setTripodSwallow(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto feeds = args.integers("feeds", 4, -1, INT32_MAX);
    // Unlike a feed slot, the target cannot be left empty, hence the lower bound of 1.
    auto target = args.integer("target", 1, INT32_MAX);
    if (refusedUpFront(connection, request, args.ok())) return;
    TripodRules rules(*tables_, ctx_.config.equipment(), random_);
    RoleSheet sheet;
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        return rules.swallow(record, state, *feeds, *target);
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    json removed = json::array();
    for (int64_t id : *feeds)
        if (id != -1) removed.push_back(id);
    answer.change("equipRemove", removed);
    // swallow accepts only a worn target and leaves it in place, so after code 0 it is sure to be
    // found in wearEquip.
    answer.change("equipMerge",
                  json::array({*EquipRules::find(sheet.state, "wearEquip", *target)}));
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Tripod_Swallow").event("Update_Equip").event("Update_Wear");
    reply(connection, answer);
}

}  // namespace mserver
