/*
 * Turns a stored role row into the changes the client loads, filling in defaults for parts of the
 * state that the role does not have yet.
 */
#include "server/game/RoleLoad.h"

#include "server/game/StoredJson.h"
#include "server/net/Answer.h"

namespace mserver {

using nlohmann::json;

// Throws when the record or state is not a JSON object, before anything is added to the answer.
void RoleLoad::append(Answer& answer, const RoleRow& role, const GameContext& context) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    answer.change("serverTime", context.clock());
    answer.change("serverOpenTime", context.info.openedAt);
    answer.loadRole(std::move(record));
    // A missing list goes out as an empty array, so the client gets each kind either way.
    for (const char* kind :
         {"equipBag", "wearEquip", "tools", "soulBag", "wearSoul", "settingSkills"}) {
        answer.change(kind, state.value(kind, json::array()));
    }
    answer.change("lastLoginMapId", state.value("lastLoginMapId", 0));
    answer.change("colorSettings", state.value("colorSettings", json::array({0, 0, 0, 0})));
    answer.change("vipBought", state.value("vipBought", json::array()));
    answer.change("orderList", state.value("orderList", json::array()));
    // Has no default: without a stored object the change is left out.
    if (auto tripod = state.find("tripod"); tripod != state.end() && tripod->is_object())
        answer.change("tripod", *tripod);
}

}  // namespace mserver
