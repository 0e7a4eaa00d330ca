/*
 * Moves, sells, locks and renames pieces directly in a role's stored JSON. Each rule finds its
 * piece by server id and makes its checks before the first change, so a refusal leaves the pieces
 * and the record alone; at most list() has put an empty array where a list was missing. Wearing
 * and taking off end by recomputing the role's attributes, which must come after both lists are
 * settled.
 */
#include "server/game/equip/EquipRules.h"

#include <algorithm>
#include <optional>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleProgress.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;

constexpr int kLevelsAboveRole = 5;

// Breastplate, helmet and shoe of the level-10 set, in each colour (white to gold add
// 10000 to 50000), once had the icons of the newcomer gift's helmet, necklace and shoe (an
// icon is the template id mod 1000); each moved to the next id.
std::optional<int64_t> renamedTemplate(int64_t id) {
    // The bound lets in ids up to the 50000 colour. For example 22130 leaves 2130 and becomes
    // 22131, while 62130 stays as it is.
    if (id < 0 || id >= 60000) return std::nullopt;
    const int64_t piece = id % 10000;
    if (piece != 2120 && piece != 2130 && piece != 2140) return std::nullopt;
    return id + 1;
}

// A piece without a server id gives an empty optional, which equals no number, so it is never
// found.
json::iterator byServerId(json& list, int64_t serverId) {
    return std::find_if(list.begin(), list.end(),
                        [&](const json& piece) { return intOf(piece, "serverId") == serverId; });
}

// The slot of a region for a hand: single slots take the left hand only.
int slotFor(int region, int hand) {
    // For regions 1 to 5 the slot is the region's own number. 0 means no slot, and wear() refuses
    // it.
    if (region >= 1 && region <= 5) return hand == 0 ? region : 0;
    if (region == 6) return hand == 0 ? 6 : 8;
    if (region == 7) return hand == 0 ? 7 : 9;
    return 0;
}

}  // namespace

// The range is checked before the cast: a stored 4294969417 would otherwise become 2121 in a
// 32-bit int and pass for another template.
const EquipTables::Template* EquipRules::templateOf(const json& piece) const {
    const auto id = intOf(piece, "equipId").value_or(0);
    return id > 0 && id <= INT32_MAX ? tables_.equipment(static_cast<int>(id)) : nullptr;
}

// This can change the state: a missing key is added and a value that is not an array is replaced.
json& EquipRules::list(json& state, const char* key) {
    json& l = state[key];
    if (!l.is_array()) l = json::array();
    return l;
}

// The pointer leads into the array, so adding to or erasing from that list can invalidate it.
json* EquipRules::find(json& state, const char* key, int64_t serverId) {
    json& l = list(state, key);
    auto it = byServerId(l, serverId);
    return it == l.end() ? nullptr : &*it;
}

// Looks only at the worn list, so call it after the search of the bag has failed.
int EquipRules::notInBag(json& state, int64_t serverId) {
    return find(state, "wearEquip", serverId) ? eREC_EquipmentWeared : eREC_EquipmentNotExist;
}

int EquipRules::wear(json& record, json& state, int64_t serverId, int hand) const {
    json& bag = list(state, "equipBag");
    // Adding this key leaves the bag reference valid, because a json object keeps its members in a
    // std::map.
    json& worn = list(state, "wearEquip");
    auto piece = byServerId(bag, serverId);
    if (piece == bag.end()) return notInBag(state, serverId);
    const auto* t = templateOf(*piece);
    if (!t) return eREC_EquipmentUnknow;
    const int64_t occupation = intOf(record, "occupation").value_or(0);
    if (t->occupation != 0 && t->occupation != occupation) return eREC_EquipmentWrongClass;
    // A level 10 role may wear a level 15 piece but not a level 16 one. A missing role level
    // counts as 0.
    if (t->level > intOf(record, "level").value_or(0) + kLevelsAboveRole) {
        return eREC_NotEnoughLevel;
    }
    const int slot = slotFor(t->region, hand);
    if (slot == 0) return eREC_EquipmentNoSuchSlot;

    // Copied before the erase, which invalidates the iterator.
    json wearing = *piece;
    bag.erase(piece);
    wearing["slot"] = slot;
    auto old = std::find_if(worn.begin(), worn.end(),
                            [&](const json& p) { return intOf(p, "slot") == slot; });
    // The bag has just lost a piece, so taking the old one back cannot make it larger than before,
    // and packageCapacity is not checked.
    if (old != worn.end()) {
        json off = *old;
        off["slot"] = 0;
        bag.push_back(std::move(off));
        *old = std::move(wearing);
    } else {
        worn.push_back(std::move(wearing));
    }
    RoleAttributes::recompute(record, state, tables_);
    return 0;
}

int EquipRules::takeOff(json& record, json& state, int64_t serverId) const {
    json& bag = list(state, "equipBag");
    json& worn = list(state, "wearEquip");
    auto piece = byServerId(worn, serverId);
    if (piece == worn.end()) {
        return byServerId(bag, serverId) != bag.end() ? eREC_EquipmentUnweared
                                                      : eREC_EquipmentNotExist;
    }
    // With a capacity of 50, a bag of 49 takes the piece and one of 50 refuses it. A missing
    // capacity counts as 0 and refuses too.
    if (static_cast<int64_t>(bag.size()) >= intOf(record, "packageCapacity").value_or(0)) {
        return eREC_EquipmentBagFull;
    }
    json off = *piece;
    off["slot"] = 0;
    worn.erase(piece);
    bag.push_back(std::move(off));
    RoleAttributes::recompute(record, state, tables_);
    return 0;
}

int EquipRules::sell(json& record, json& state, int64_t serverId) const {
    json& bag = list(state, "equipBag");
    auto piece = byServerId(bag, serverId);
    if (piece == bag.end()) return notInBag(state, serverId);
    if (intOf(*piece, "locked").value_or(0) != 0) return eREC_EquipmentLocked;
    const auto* t = templateOf(*piece);
    if (!t) return eREC_EquipmentUnknow;
    // The template lies in the tables, not in the bag, so its price can still be read after the
    // erase.
    bag.erase(piece);
    RoleProgress::addCount(record, "gold", t->price);
    return 0;
}

int EquipRules::lock(json& state, int64_t serverId, int locked) const {
    json& bag = list(state, "equipBag");
    auto piece = byServerId(bag, serverId);
    if (piece == bag.end()) return notInBag(state, serverId);
    (*piece)["locked"] = locked;
    return 0;
}

bool EquipRules::renameTemplates(json& state) {
    bool renamed = false;
    for (const char* key : {"equipBag", "wearEquip"}) {
        // Uses find() rather than list(), so a missing list is not created and a false result
        // means the state is untouched.
        auto it = state.find(key);
        if (it == state.end() || !it->is_array()) continue;
        for (auto& piece : *it) {
            const auto id = intOf(piece, "equipId");
            if (auto to = id ? renamedTemplate(*id) : std::nullopt) {
                piece["equipId"] = *to;
                renamed = true;
            }
        }
    }
    return renamed;
}

}  // namespace mserver
