/*
 * Applies the tripod's rules to a role's record and state, both held as JSON. Melting, rerolling,
 * refining and swallowing each return 0 or a refusal's code, and decide on refusal before any
 * piece is altered or removed. settle gives the tripod record its proper form, and melt calls it
 * both before and after raising the level. Where a change bears on the role's attributes, they are
 * recomputed as the last step. Saving and answering are left to the caller, as is supplying new
 * piece ids.
 */
#include "server/game/tripod/TripodRules.h"

#include <algorithm>
#include <set>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto intOf = StoredJson::integer;
constexpr int kArtifact = 2;
constexpr int kRankable = 3;
// Tiers 1 to 3 are paid in gold, the higher ones in gems.
constexpr int kGoldTiers = 3;

// Both qualities can feed a spirit or have theirs raised, but melt turns away only kArtifact; a
// kRankable piece may be melted.
bool isArtifact(int quality) {
    return quality == kArtifact || quality == kRankable;
}

std::string tierKey(int tier) {
    return "xue" + std::to_string(tier);
}

// A missing extend, one that is no object and a missing tier all read as 0, which refine takes as
// a tier not refined yet.
int64_t tierValue(const json& piece, int tier) {
    auto extend = piece.find("extend");
    if (extend == piece.end() || !extend->is_object()) return 0;
    auto v = extend->find(tierKey(tier));
    return v == extend->end() ? 0 : EquipTables::refineValue(*v);
}

// The bag pieces named by the slots (-1 empty): at least one, none twice, each held in
// the bag and unlocked. 0 or the refusal's code.
int bagPieces(json& state, const std::vector<int64_t>& slots, int emptyCode, int twiceCode,
              std::vector<int64_t>& out) {
    std::set<int64_t> seen;
    for (int64_t id : slots) {
        if (id == -1) continue;
        if (!seen.insert(id).second) return twiceCode;
        const json* piece = EquipRules::find(state, "equipBag", id);
        // notInBag picks the code for a piece that is not in the bag. On this or a later refusal
        // out may already hold some ids, so callers use it only after 0.
        if (!piece) return EquipRules::notInBag(state, id);
        if (intOf(*piece, "locked") != 0) return eREC_EquipmentLocked;
        out.push_back(id);
    }
    return out.empty() ? emptyCode : 0;
}

// Keeps the order of the remaining pieces. They are moved into a new array, so pointers and
// references to bag pieces taken earlier must not be used afterwards.
void removeFromBag(json& state, const std::vector<int64_t>& ids) {
    json& bag = EquipRules::list(state, "equipBag");
    json kept = json::array();
    for (auto& piece : bag) {
        const int64_t id = intOf(piece, "serverId");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) kept.push_back(std::move(piece));
    }
    bag = std::move(kept);
}

}  // namespace

bool TripodRules::templateOf(const json& piece, int& color, int& quality, int& level) const {
    const int64_t id = intOf(piece, "equipId");
    // The range is tested before the cast, so a stored id too large for int cannot turn into
    // another template's id. On false the three outputs keep the caller's values.
    const auto* t =
        id > 0 && id <= INT32_MAX ? equipment_.equipment(static_cast<int>(id)) : nullptr;
    if (!t) return false;
    color = t->color;
    quality = t->quality;
    level = t->level;
    return true;
}

json* TripodRules::held(json& state, int64_t serverId) const {
    if (json* bag = EquipRules::find(state, "equipBag", serverId)) return bag;
    return EquipRules::find(state, "wearEquip", serverId);
}

bool TripodRules::worn(json& state, int64_t serverId) {
    return EquipRules::find(state, "wearEquip", serverId) != nullptr;
}

// A piece that was never fed has no swallowLevel, reads as 0 and so counts as level 1.
int TripodRules::spiritLevel(const json& piece) {
    return static_cast<int>(
        std::clamp<int64_t>(intOf(piece, "swallowLevel"), 1, TripodTables::kTopSpirit));
}

// A fed piece passes on what was put into it: with 30 swallowExp at a level whose totalExp is 100
// it is worth 130.
int64_t TripodRules::feedValue(const json& piece) const {
    const auto* spirit = tripod_.spirit(spiritLevel(piece));
    return std::max<int64_t>(intOf(piece, "swallowExp"), 0) + (spirit ? spirit->totalExp : 0);
}

// Builds the whole record anew from the level and experience alone and compares it with the stored
// one. A missing or malformed tripod starts at level 1 with 0 experience, and an out-of-range
// level is pulled back into the table.
bool TripodRules::settle(json& state, int64_t changeExp) const {
    json& t = state["tripod"];
    if (!t.is_object()) t = json::object();
    const int64_t level = std::clamp<int64_t>(intOf(t, "level"), 1, TripodTables::kTopLevel);
    json fresh =
        tripod_.record(static_cast<int>(level), std::max<int64_t>(intOf(t, "exp"), 0), changeExp);
    const bool changed = fresh != t;
    t = std::move(fresh);
    return changed;
}

int TripodRules::melt(json& record, json& state, const std::vector<int64_t>& slots,
                      const std::function<int64_t()>& nextId, Melting& out) const {
    std::vector<int64_t> ids;
    if (const int code = bagPieces(state, slots, eREC_MeltingEmpty, eREC_MeltingNotAllowed, ids))
        return code;
    // Copies, because the originals leave the bag before the draws below need their equipId and
    // colour.
    std::vector<json> melted;
    for (int64_t id : ids) {
        const json& piece = *EquipRules::find(state, "equipBag", id);
        int color = 1, quality = 1, level = 1;
        if (!templateOf(piece, color, quality, level)) return eREC_EquipmentUnknow;
        if (quality == kArtifact) return eREC_MeltingNotAllowed;
        // Capped on each step, so the sum stays within 32 bits however much the pieces are worth.
        out.gain = std::min<int64_t>(out.gain + tripod_.meltingExp(color, level), INT32_MAX);
        melted.push_back(piece);
    }
    // Nothing is refused from here on; each piece has passed its checks above.
    removeFromBag(state, ids);

    // Makes sure that level and exp exist and are in range before they are read.
    settle(state);
    json& t = state["tripod"];
    int64_t level = intOf(t, "level");
    int64_t exp = intOf(t, "exp") + out.gain;
    const int64_t before = level;
    // Each row's exp is the price of leaving that level, and one melt can pay for several. With
    // prices 100 and 150, an exp of 270 climbs two levels and keeps 20. At the top level the rest
    // is dropped.
    while (level < TripodTables::kTopLevel) {
        const auto* row = tripod_.level(static_cast<int>(level));
        if (!row || exp < row->exp) break;
        exp -= row->exp;
        ++level;
    }
    if (level >= TripodTables::kTopLevel) exp = 0;
    t["level"] = level;
    t["exp"] = exp;
    // Run again so that the other fields of the record match the new level, now with the gain
    // passed along.
    settle(state, out.gain);
    out.levelUp = level > before;

    for (const auto& back : tripod_.itemsBack()) {
        if (!random_.chance(back.chance)) continue;
        ToolsBag::add(state, back.toolsId, back.count);
        out.items.emplace_back(back.toolsId, back.count);
    }
    json& bag = EquipRules::list(state, "equipBag");
    for (const auto& piece : melted) {
        int color = 1, quality = 1, level = 1;
        templateOf(piece, color, quality, level);
        // The colour is tested first, so a piece below the limit uses up no random draw.
        if (color < tripod_.equipBackFromColor() || !random_.chance(tripod_.equipBackChance()))
            continue;
        // The piece given back has the same equipId but is created anew under its own serverId, so
        // nothing of the melted piece's upgrades carries over.
        json fresh =
            equipment_.newPiece(static_cast<int>(intOf(piece, "equipId")), nextId(), random_);
        bag.push_back(fresh);
        out.pieces.push_back(std::move(fresh));
    }
    RoleAttributes::recompute(record, state, equipment_);
    return 0;
}

int TripodRules::reroll(json& record, json& state, int64_t serverId) const {
    json* piece = held(state, serverId);
    if (!piece) return eREC_EquipmentNotExist;
    int color = 1, quality = 1, level = 1;
    if (!templateOf(*piece, color, quality, level)) return eREC_EquipmentUnknow;
    const int64_t factor = std::clamp(color, 1, 5);
    // Level times colour factor divided by 5, rounded up: level 12 with factor 3 gives (36 + 4) /
    // 5 = 8 stones. Colour 5 and above costs one stone per level.
    const int64_t need = (std::max(level, 0) * factor + 4) / 5;
    if (ToolsBag::quantity(state, kChangeStone) < need) return eREC_ItemNotEnough;
    ToolsBag::add(state, kChangeStone, -need);
    equipment_.drawBest(*piece, random_);
    RoleAttributes::recompute(record, state, equipment_);
    return 0;
}

int TripodRules::refine(json& record, json& state, int64_t serverId, int tier,
                        const Wallet::When& when) const {
    const auto* row = tripod_.tier(tier);
    if (!row) return eREC_InvalidParameter;
    json* piece = held(state, serverId);
    if (!piece) return eREC_EquipmentNotExist;
    const int64_t now = tierValue(*piece, tier);
    // A tier opens once the one below it has a value, and closes when its own has reached the
    // maximum.
    if ((tier > 1 && tierValue(*piece, tier - 1) == 0) || now >= row->maxValue)
        return eREC_RefineTierClosed;
    if (tier <= kGoldTiers) {
        if (intOf(record, "gold") < row->cost) return eREC_NotEnoughGold;
        RoleProgress::addCount(record, "gold", -row->cost);
    } else if (!Wallet::spendGems(record, row->cost, when)) {
        return eREC_NotEnoughGem;
    }
    // A roll never lowers the tier: with 40 stored, a roll of 25 keeps 40, and the price is paid
    // all the same. The value is stored as a string.
    const int64_t roll = random_.between(row->minValue, row->maxValue);
    json& extend = (*piece)["extend"];
    if (!extend.is_object()) extend = json::object();
    extend[tierKey(tier)] = std::to_string(std::max(now, roll));
    RoleAttributes::recompute(record, state, equipment_);
    return 0;
}

int TripodRules::swallow(json& record, json& state, const std::vector<int64_t>& feeds,
                         int64_t target) const {
    // Only a worn piece can be raised; one lying in the bag gets a different code from one the
    // role does not have.
    json* aim = EquipRules::find(state, "wearEquip", target);
    if (!aim) {
        return EquipRules::find(state, "equipBag", target) ? eREC_SwallowBadTarget
                                                           : eREC_EquipmentNotExist;
    }
    int color = 1, quality = 1, level = 1;
    if (!templateOf(*aim, color, quality, level)) return eREC_EquipmentUnknow;
    if (!isArtifact(quality) || spiritLevel(*aim) >= TripodTables::kTopSpirit)
        return eREC_SwallowBadTarget;
    // The target is worn, so bagPieces would refuse it as not in the bag; testing here gives the
    // bad feed code instead.
    if (std::find(feeds.begin(), feeds.end(), target) != feeds.end()) return eREC_SwallowBadFeed;
    std::vector<int64_t> ids;
    if (const int code = bagPieces(state, feeds, eREC_SwallowBadFeed, eREC_SwallowBadFeed, ids))
        return code;
    int64_t total = 0;
    for (int64_t id : ids) {
        const json& piece = *EquipRules::find(state, "equipBag", id);
        if (!templateOf(piece, color, quality, level)) return eREC_EquipmentUnknow;
        if (!isArtifact(quality)) return eREC_SwallowBadFeed;
        total += feedValue(piece);
    }
    // When no cost can be given for the total, the request is refused in the same way as one the
    // gold does not cover.
    const auto cost = Wallet::cost(total, kGoldPerSpiritExp);
    if (!cost || intOf(record, "gold") < *cost) return eREC_NotEnoughGold;
    RoleProgress::addCount(record, "gold", -*cost);

    int spirit = spiritLevel(*aim);
    int64_t exp = std::max<int64_t>(intOf(*aim, "swallowExp"), 0) + total;
    // Climbs as the tripod does in melt: needExp is paid level by level, and what remains is
    // dropped at the top.
    while (spirit < TripodTables::kTopSpirit) {
        const auto* row = tripod_.spirit(spirit);
        if (!row || exp < row->needExp) break;
        exp -= row->needExp;
        ++spirit;
    }
    if (spirit >= TripodTables::kTopSpirit) exp = 0;
    (*aim)["swallowLevel"] = spirit;
    (*aim)["swallowExp"] = std::min<int64_t>(exp, INT32_MAX);
    removeFromBag(state, ids);
    return 0;
}

}  // namespace mserver
