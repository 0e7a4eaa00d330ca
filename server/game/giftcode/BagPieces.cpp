/*
 * Expands orders of ids and counts into single bag entries in the role's state, each with a server
 * id from the caller's source. The equipment is measured against the free room before the first
 * piece is made, so a refused order adds nothing to either bag. Souls have no such limit here.
 */
#include "server/game/giftcode/BagPieces.h"

#include "server/game/StoredJson.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using nlohmann::json;

json& listOf(json& state, const char* key) {
    json& list = state[key];
    if (!list.is_array()) list = json::array();
    return list;
}

}  // namespace

std::optional<int> BagPieces::add(const json& record, json& state, const Order& equipment,
                                  const Order& souls, const std::function<int64_t()>& nextEquipId,
                                  const std::function<int64_t()>& nextSoulId, json& newEquipment) {
    int64_t wanted = 0;
    for (const auto& [id, count] : equipment) wanted += count;
    json& bag = listOf(state, "equipBag");
    // With capacity 50 and 48 pieces in the bag the room is 2: an order for 2 fits, one for 3 is
    // refused whole.
    const int64_t room =
        StoredJson::integer(record, "packageCapacity") - static_cast<int64_t>(bag.size());
    if (wanted > room) return ErrorCode::eREC_EquipmentBagFull;

    for (const auto& [templateId, count] : equipment) {
        for (int64_t i = 0; i < count; ++i) {
            json piece = {{"serverId", nextEquipId()},
                          {"equipId", templateId},
                          {"slot", 0},
                          {"strengthenLevel", 0},
                          {"locked", 0},
                          {"swallowLevel", 0},
                          {"swallowExp", 0},
                          {"bestAttrs", json::array()}};
            // The bag gets a copy first, because the move on the next line empties piece.
            bag.push_back(piece);
            newEquipment.push_back(std::move(piece));
        }
    }
    json& soulBag = listOf(state, "soulBag");
    for (const auto& [soulId, count] : souls) {
        for (int64_t i = 0; i < count; ++i) {
            // Souls must go to the end of the bag: GiftAward::addItemMessages finds the new ones
            // by counting back from there.
            soulBag.push_back({{"serverId", nextSoulId()},
                               {"soulId", soulId},
                               {"slot", 0},
                               {"level", 0},
                               {"exp", 0},
                               {"soulGrade", 0},
                               {"rand", json::array()},
                               {"basic", json::array()}});
        }
    }
    return std::nullopt;
}

}  // namespace mserver
