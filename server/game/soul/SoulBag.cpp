/*
 * Searches a role's stored soul lists one by one and counts the bag against its capacity; bag and
 * worn souls are separate lists, so an id missing from one may be in the other.
 */
#include "server/game/soul/SoulBag.h"

#include <algorithm>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/net/ErrorCode.h"

namespace mserver::SoulBag {

using nlohmann::json;

json::iterator byServerId(json& list, int64_t serverId) {
    return std::find_if(list.begin(), list.end(), [&](const json& soul) {
        return StoredJson::integer(soul, "serverId") == serverId;
    });
}

int notInBag(json& state, int64_t serverId) {
    json& worn = EquipRules::list(state, kWorn);
    return byServerId(worn, serverId) != worn.end() ? ErrorCode::eREC_SoulWeared
                                                    : ErrorCode::eREC_SoulNotExist;
}

bool hasRoomFor(const json& record, const json& state, int64_t souls) {
    if (souls <= 0) return true;
    // A state without a bag counts as empty. With a capacity of 50 and 48 held, 2 more fit and 3
    // do not.
    const auto held = static_cast<int64_t>(state.value(kBag, json::array()).size());
    return held + souls <= StoredJson::integer(record, "soulCapacity");
}

}  // namespace mserver::SoulBag
