/*
 * Serves one role's public sheet to another player by reading the stored row, checking its server
 * and merging worn items into a copy of the record.
 */
#include "server/game/role/PlayerViewFeature.h"

#include "server/game/StoredJson.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

void PlayerViewFeature::registerRequests(RequestRouter& router) {
    router.add("getPlayerData", RequestRouter::Needs::Role, this,
               &PlayerViewFeature::getPlayerData);
}

void PlayerViewFeature::getPlayerData(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto roleId = args.integer("roleId", 1, INT64_MAX);
    if (!args.ok()) return reply(connection, Answer(request.seq).error(eREC_InvalidParameter));
    auto row = ctx_.storage.findRoleById(*roleId);
    // The null test comes first, since serverId is read through row.
    if (!row || row->serverId != ctx_.info.serverId)
        return reply(connection, Answer(request.seq).error(eREC_RoleNotExist));
    // This is a local copy, so the changes below shape the answer and leave the stored role alone.
    json record = StoredJson::object(row->record);
    const json state = StoredJson::object(row->state);
    // What the sheet shows and nothing of the role's own business: no extend data.
    record.erase("extend");
    // Worn items are kept in the state, and a role without them gets an empty array.
    record["wearEquip"] = state.value("wearEquip", json::array());
    record["wearSoul"] = state.value("wearSoul", json::array());
    Answer answer(request.seq);
    answer.change("playerData", std::move(record));
    reply(connection, answer.event("Player_Data"));
}

}  // namespace mserver
