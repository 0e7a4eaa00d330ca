/*
 * Lets features answer a request and change a stored role. changeRole loads the role inside a
 * transaction, runs the feature's rule on the parsed JSON and saves only when the rule returns 0.
 */
#include "server/game/GameFeature.h"

#include <stdexcept>

#include "server/game/GameFeatures.h"
#include "server/game/StoredJson.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/RequestServer.h"

namespace mserver {

void GameFeature::reply(const ConnectionPtr& connection, const Answer& answer) {
    RequestServer::reply(connection, answer);
}

RoleRow GameFeature::requireRole(const Connection& connection) const {
    auto role = ctx_.storage.findRoleById(connection.roleId);
    if (!role) throw std::runtime_error("the entered role has no row");
    return std::move(*role);
}

int GameFeature::changeRole(const Connection& connection, RoleSheet& sheet, bool argsOk,
                            const RoleRule& rule) {
    Database::Transaction tx(ctx_.storage.database());
    sheet.row = requireRole(connection);
    sheet.before = StoredJson::object(sheet.row.record);
    sheet.record = sheet.before;
    sheet.state = StoredJson::object(sheet.row.state);
    // Comes after the sheet is filled, so a caller refused for bad arguments still gets the role's
    // current data.
    if (!argsOk) return ErrorCode::eREC_InvalidParameter;
    // The rule edits this copy of state but sheet.record itself, so a refusal restores record from
    // before and just drops the copy.
    nlohmann::json state = sheet.state;
    if (const int code = rule(sheet.record, state)) {
        sheet.record = sheet.before;
        return code;
    }
    if (all_) all_->recordChanging(sheet.record, state);
    sheet.state = std::move(state);
    sheet.row.record = sheet.record.dump();
    sheet.row.state = sheet.state.dump();
    // The row's own level and power are taken from the record, so the two agree once saved.
    sheet.row.level = StoredJson::integer(sheet.record, "level");
    sheet.row.power = StoredJson::integer(sheet.record, "power");
    ctx_.storage.saveRole(sheet.row);
    tx.commit();
    return 0;
}

}  // namespace mserver
