/*
 * Turns the equipment requests into calls on EquipRules and builds their answers. Each handler
 * reads its arguments, wraps one rule in a lambda and hands it to answerWearing or answerBagPiece,
 * which pass it to changeRole and answer by the code that comes back, 0 being success. The lambdas
 * dereference the optional arguments, so a rule must not run when argsOk is false. Entering a role
 * also brings its stored pieces to their present template ids.
 */
#include "server/game/equip/EquipFeature.h"

#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

}  // namespace

void EquipFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("setEquipWear", Needs::Role, this, &EquipFeature::setEquipWear);
    router.add("setEquipUnwear", Needs::Role, this, &EquipFeature::setEquipUnwear);
    router.add("setEquipSell", Needs::Role, this, &EquipFeature::setEquipSell);
    router.add("setEquipLocked", Needs::Role, this, &EquipFeature::setEquipLocked);
}

// Saves only when renameTemplates changed something, so a usual entering writes nothing here. A
// new id is not itself one of the old ids, so entering again finds no more to do.
void EquipFeature::roleEntered(RoleRow& role, bool /*away*/) {
    json state = StoredJson::object(role.state);
    if (!EquipRules::renameTemplates(state)) return;
    role.state = state.dump();
    ctx_.storage.saveRole(role);
}

void EquipFeature::answerWearing(const ConnectionPtr& connection, const Request& request,
                                 bool argsOk, const Rule& rule) {
    Sheet sheet;
    const int code = changeRole(*connection, sheet, argsOk, rule);
    Answer answer(request.seq);
    if (code != 0) answer.error(code);
    // list() gives an array even where the state holds none, so the client gets both lists
    // whatever the code.
    answer.change("equipBag", EquipRules::list(sheet.state, "equipBag"));
    answer.change("wearEquip", EquipRules::list(sheet.state, "wearEquip"));
    if (code == 0) answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Update_Wear").event("Update_Equip");
    if (code == 0) answer.event("Equip_AttributeChange");
    reply(connection, answer);
}

void EquipFeature::answerBagPiece(const ConnectionPtr& connection, const Request& request,
                                  bool argsOk, const Rule& rule,
                                  const std::function<void(Answer&, const Sheet&)>& done) {
    Sheet sheet;
    Answer answer(request.seq);
    if (const int code = changeRole(*connection, sheet, argsOk, rule)) {
        reply(connection, answer.error(code));
        return;
    }
    // Reached only with code 0, so done may dereference the arguments and count on the changed
    // sheet.
    done(answer, sheet);
    reply(connection, answer);
}

void EquipFeature::setEquipWear(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto hand = args.integer("hand", 0, 1);
    EquipRules rules(ctx_.config.equipment());
    // Capturing the locals by reference holds because the rule's code is back before answerWearing
    // returns.
    answerWearing(connection, request, args.ok(), [&](json& record, json& state) {
        return rules.wear(record, state, *serverId, static_cast<int>(*hand));
    });
}

void EquipFeature::setEquipUnwear(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    EquipRules rules(ctx_.config.equipment());
    // No hand is needed here: the piece is found among the worn ones by its server id.
    answerWearing(connection, request, args.ok(), [&](json& record, json& state) {
        return rules.takeOff(record, state, *serverId);
    });
}

void EquipFeature::setEquipSell(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    EquipRules rules(ctx_.config.equipment());
    answerBagPiece(
        connection, request, args.ok(),
        [&](json& record, json& state) { return rules.sell(record, state, *serverId); },
        [&](Answer& answer, const Sheet& sheet) {
            // The piece has left the bag, so the client gets its id alone; the gold it brought is
            // in roleMerge.
            answer.change("equipRemove", json::array({*serverId}));
            answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
            answer.event("Update_Equip");
        });
}

void EquipFeature::setEquipLocked(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto locked = args.integer("locked", 0, 1);
    EquipRules rules(ctx_.config.equipment());
    answerBagPiece(
        connection, request, args.ok(),
        [&](json&, json& state) { return rules.lock(state, *serverId, static_cast<int>(*locked)); },
        [&](Answer& answer, const Sheet& sheet) {
            // The client gets the whole piece as it now stands. The rule leaves the record alone,
            // so there is no roleMerge. at() finds the bag, since lock() succeeds only on a piece
            // in it.
            for (const auto& piece : sheet.state.at("equipBag")) {
                if (StoredJson::integer(piece, "serverId") == *serverId) {
                    answer.change("equipMerge", json::array({piece}));
                }
            }
        });
}

}  // namespace mserver
