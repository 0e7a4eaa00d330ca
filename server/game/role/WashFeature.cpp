/*
 * Handles the request that trades one drug for a lower kill value. It loads the role, checks the
 * drug and the kill value, changes record and state, and saves both before answering.
 */
#include "server/game/role/WashFeature.h"

#include <algorithm>

#include "server/game/StoredJson.h"
#include "server/game/role/ToolsBag.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int kWashDrug = 1030;
constexpr int64_t kWashed = 100;

}  // namespace

void WashFeature::registerRequests(RequestRouter& router) {
    router.add("washPkValue", RequestRouter::Needs::Role, this, &WashFeature::washPkValue);
}

void WashFeature::washPkValue(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    // Opened before the role is read, so the checks and the save belong to one transaction.
    Database::Transaction tx(ctx_.storage.database());
    RoleRow role = requireRole(*connection);
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    const int64_t kill = StoredJson::integer(record, "kill");
    // Checked before the kill value, so a role with neither drug nor kills is told about the drug.
    if (ToolsBag::quantity(state, kWashDrug) < 1) {
        reply(connection, answer.error(ErrorCode::eREC_ItemNotEnough));
        return;
    }
    if (kill <= 0) {
        reply(connection, answer.error(ErrorCode::eREC_NothingToWash));
        return;
    }
    // The result needs no check, as a quantity of at least 1 was just confirmed.
    ToolsBag::spend(state, kWashDrug, 1);
    // A kill value of 250 becomes 150, and 40 becomes 0; the drug is used up whole either way.
    record["kill"] = std::max<int64_t>(kill - kWashed, 0);
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
    tx.commit();

    answer.change("tools", state["tools"]);
    answer.change("roleMerge", {{"kill", record["kill"]}});
    answer.event("Wash_Pk_Value").event("Update_Tools").event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

}  // namespace mserver
