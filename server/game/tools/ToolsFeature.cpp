/*
 * Serves two requests, using an item and compounding a soul, which share one path. change loads
 * the role into a Sheet inside a transaction, runs the request's rule on it, and saves and commits
 * only when the rule returns 0. The rules edit the sheet's JSON in place and hand back what was
 * gained, from which the handlers build the answer after the commit. Both draw from random_, so
 * earlier requests shift the results of later ones.
 */
#include "server/game/tools/ToolsFeature.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto field = StoredJson::integer;

constexpr int kUsable = 2;
constexpr int kTools = 1, kEquip = 2, kSpecial = 4, kSoul = 5;
constexpr int kGem = 1, kGold = 2, kHonor = 7;
// Ids that take no room in the equipment bag when opened; the others need more free
// places than kBagPlacesKept, as the tools card tells the player.
constexpr int kNoBagTestFirst = 1017, kNoBagTestLast = 1035;
constexpr int64_t kBagPlacesKept = 3;
// Each chest opens with one key of its own, whichever of the two is used.
struct ChestPair {
    int chest;
    int key;
};
constexpr ChestPair kChestKeys[] = {{1013, 1014}, {1015, 1016}};
// New souls draw their properties from a generator of their own.
constexpr uint64_t kSoulSeedMix = 0x5bd1e9955bd1e995ULL;

// The pair the item is a chest or key of; null for any other item.
const ChestPair* pairOf(int toolsId) {
    for (const ChestPair& p : kChestKeys)
        if (toolsId == p.chest || toolsId == p.key) return &p;
    return nullptr;
}

// The record field a special credits; null for one the service keeps nothing of.
const char* specialField(int id) {
    switch (id) {
        case kGem:
            return "gem";
        case kGold:
            return "gold";
        case kHonor:
            return "honor";
        default:
            return nullptr;
    }
}

// A special counts only when specialField has a record field for it: ids 1, 2 and 7 pass, 3 does
// not.
bool creditable(const mshared::AwardEntry& e) {
    return e.type == kTools || e.type == kEquip || e.type == kSoul ||
           (e.type == kSpecial && specialField(e.id));
}

}  // namespace

// Collects what one use gives, for the answer only; the role itself is changed separately in use.
// record is set when a special altered the role's record, so that a merge is sent only then.
struct ToolsFeature::Credit {
    // Totals by kind and id, in the order each first came.
    std::vector<std::pair<std::pair<int, int>, int64_t>> totals;
    std::vector<json> pieces;
    std::vector<json> souls;
    bool record = false;

    // The linear search keeps the entries in the order they first came, which a map sorted by key
    // would lose.
    void add(int type, int id, int64_t count) {
        for (auto& [key, total] : totals) {
            if (key == std::pair{type, id}) {
                total += count;
                return;
            }
        }
        totals.push_back({{type, id}, count});
    }
    // Adding 2 of tool 1023, then 100 gold, then 3 more of 1023 gives "1#1023|5,4#2|100".
    std::string award() const {
        std::string text;
        for (const auto& [key, total] : totals) {
            if (!text.empty()) text += ",";
            // Only the text is capped at the 32-bit maximum; the sum is kept in 64 bits and the
            // amounts credited to the role are not touched by it.
            text += std::to_string(key.first) + "#" + std::to_string(key.second) + "|" +
                    std::to_string(std::min<int64_t>(total, INT32_MAX));
        }
        return text;
    }
};

ToolsFeature::ToolsFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSoulSeedMix) {
    std::string error;
    // A failed load does not stop the service: tables_ stays empty and change answers both
    // requests with eREC_DictNotFound.
    tables_ = ToolsTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the tools tables are unusable (" + error + "); items cannot be used");
}

void ToolsFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("setToolsUse", Needs::Role, this, &ToolsFeature::setToolsUse);
    router.add("soulCompound", Needs::Role, this, &ToolsFeature::soulCompound);
}

void ToolsFeature::save(Sheet& sheet) {
    sheet.row.record = sheet.record.dump();
    sheet.row.state = sheet.state.dump();
    // Level and power are stored in the row beside the record as well, so they are copied from it
    // here, after the rule's last edit, to keep the two in step.
    sheet.row.level = field(sheet.record, "level");
    sheet.row.power = field(sheet.record, "power");
    ctx_.storage.saveRole(sheet.row);
}

// Returns 0 or an error code. Every refusal comes before the first item is spent or credited, so a
// refused use leaves credit empty.
int ToolsFeature::use(Sheet& sheet, int toolsId, int64_t count, Credit& credit) {
    const ToolsTables::Item* item = tables_->item(toolsId);
    if (!item) return eREC_ItemNotDefined;
    if (item->type != kUsable) return eREC_ItemNotBeUsed;
    if (!std::all_of(item->contents.begin(), item->contents.end(),
                     [](const auto& c) { return creditable(c.entry); }))
        return eREC_ItemNotBeUsed;
    json& state = sheet.state;
    json& record = sheet.record;
    if (ToolsBag::quantity(state, toolsId) < count) return eREC_ItemNotEnough;
    if (field(record, "level") < item->level) return eREC_NotEnoughLevel;
    const ChestPair* pair = pairOf(toolsId);
    // The partner is the other half of the pair: 1013 when 1014 is used and 1014 when 1013 is. It
    // stays 0 for an ordinary item, and each opening spends one of both.
    const int partner = !pair ? 0 : toolsId == pair->chest ? pair->key : pair->chest;
    if (partner && ToolsBag::quantity(state, partner) < count) return eREC_ItemAssociateNotEnough;
    json& bag = EquipRules::list(state, "equipBag");
    const int64_t capacity = field(record, "packageCapacity");
    const auto bagSize = static_cast<int64_t>(bag.size());
    const bool takesRoom = toolsId < kNoBagTestFirst || toolsId > kNoBagTestLast;
    // With a capacity of 50, a bag of 46 pieces passes and one of 47 is refused. Chests and keys,
    // 1013 to 1016, lie below the exempt ids and are tested too.
    if (takesRoom && capacity - kBagPlacesKept <= bagSize) return eREC_EquipmentBagFull;

    // A key opens its chest: the chest's contents are what the pair gives.
    const ToolsTables::Item* opened = pair ? tables_->item(pair->chest) : item;
    if (!opened) return eREC_ItemNotDefined;
    std::vector<mshared::AwardEntry> rolled;
    // Each unit is rolled on its own, so using three gives three separate draws. Rolling comes
    // before the next room tests because the room needed depends on what was drawn.
    for (int64_t i = 0; i < count; ++i) {
        for (const auto& e : tables_->roll(*opened, random_)) rolled.push_back(e);
    }
    int64_t pieces = 0, souls = 0;
    for (const auto& e : rolled) {
        if (e.type == kEquip) pieces += e.count;
        if (e.type == kSoul) souls += e.count;
        // Templates are looked up before anything is spent; the crediting loop below dereferences
        // the soul without a test and relies on this.
        if (e.type == kEquip && !ctx_.config.equipment().equipment(e.id)) return eREC_ItemError;
        if (e.type == kSoul && !tables_->soul(e.id)) return eREC_ItemError;
    }
    // This applies to the exempt ids as well, and filling the bag exactly is allowed: 48 pieces
    // and 2 new ones fit a capacity of 50.
    if (bagSize + pieces > capacity) return eREC_EquipmentNoRoom;
    json& soulBag = EquipRules::list(state, "soulBag");
    if (static_cast<int64_t>(soulBag.size()) + souls > field(record, "soulCapacity"))
        return eREC_SoulBagFull;

    ToolsBag::add(state, toolsId, -count);
    if (partner) ToolsBag::add(state, partner, -count);
    for (const auto& e : rolled) {
        credit.add(e.type, e.id, e.count);
        if (e.type == kTools) {
            ToolsBag::add(state, e.id, e.count);
        } else if (e.type == kSpecial) {
            RoleProgress::addCount(record, specialField(e.id), e.count);
            credit.record = true;
        } else if (e.type == kEquip) {
            // All pieces of one entry share a generator seeded by a single value from random_,
            // whereas souls draw from random_ directly.
            FightRandom pieceRandom(random_.next());
            for (int k = 0; k < e.count; ++k) {
                json piece = ctx_.config.equipment().newPiece(
                    e.id, ctx_.storage.nextEquipServerId(), pieceRandom);
                // The bag takes a copy first; moving the piece into credit before this would leave
                // the bag an emptied value.
                bag.push_back(piece);
                credit.pieces.push_back(std::move(piece));
            }
        } else if (e.type == kSoul) {
            for (int k = 0; k < e.count; ++k) {
                json soul = tables_->newSoul(*tables_->soul(e.id), ctx_.storage.nextSoulServerId(),
                                             random_);
                soulBag.push_back(soul);
                credit.souls.push_back(std::move(soul));
            }
        }
    }
    return 0;
}

int ToolsFeature::change(const Connection& connection, bool argsOk, Sheet& sheet,
                         const std::function<int(Sheet&)>& rule) {
    // The arguments are tested before the rule runs, because the rules dereference the optional
    // values without checking them.
    if (!argsOk) return eREC_InvalidParameter;
    if (!tables_) return eREC_DictNotFound;
    Database::Transaction tx(ctx_.storage.database());
    sheet.row = requireRole(connection);
    // before keeps the record as it was loaded, so that the handler can work out the difference
    // once the rule has edited the copy.
    sheet.before = StoredJson::object(sheet.row.record);
    sheet.record = sheet.before;
    sheet.state = StoredJson::object(sheet.row.state);
    // A refusal leaves without saving or committing, so the rule's edits remain in the sheet
    // alone.
    if (const int code = rule(sheet)) return code;
    save(sheet);
    tx.commit();
    return 0;
}

void ToolsFeature::setToolsUse(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    // The 32-bit bounds make the later cast to int lossless. A count of zero or less passes here
    // and is refused as an invalid parameter in the call to change.
    auto toolsId = args.integer("toolsId", INT32_MIN, INT32_MAX);
    auto count = args.integer("count", INT32_MIN, INT32_MAX);
    Answer answer(request.seq);
    Sheet sheet;
    Credit credit;
    const int code = change(*connection, args.ok() && *count >= 1, sheet, [&](Sheet& s) {
        return use(s, static_cast<int>(*toolsId), *count, credit);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    if (credit.record) answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.change("tools", sheet.state.at("tools"));
    // Equipment is sent as the new pieces only, souls as the whole soul bag.
    if (!credit.pieces.empty()) answer.change("equipMerge", json(credit.pieces));
    if (!credit.souls.empty()) answer.change("soulBag", sheet.state.at("soulBag"));
    answer.event("Get_Item", credit.award());
    answer.event("Update_Tools");
    if (!credit.pieces.empty()) answer.event("Update_Equip");
    if (!credit.souls.empty()) answer.event("Update_Soul");
    reply(connection, answer);
}

int ToolsFeature::compound(Sheet& sheet, int toolsId, json& soul) {
    const ToolsTables::Compound* recipe = tables_->compound(toolsId);
    if (!recipe) return eREC_ItemNotBeUsed;
    if (ToolsBag::quantity(sheet.state, toolsId) < recipe->count) return eREC_ItemNotEnough;
    json& soulBag = EquipRules::list(sheet.state, "soulBag");
    // One free place is enough, since a compound makes a single soul: with a capacity of 20, 19
    // souls pass and 20 are refused.
    if (static_cast<int64_t>(soulBag.size()) >= field(sheet.record, "soulCapacity"))
        return eREC_SoulBagFull;
    ToolsBag::add(sheet.state, toolsId, -recipe->count);
    soul =
        tables_->newSoul(*tables_->soul(recipe->soulId), ctx_.storage.nextSoulServerId(), random_);
    // The bag gets a copy, and soul keeps its value for the caller, which needs its serverId for
    // the message.
    soulBag.push_back(soul);
    return 0;
}

void ToolsFeature::soulCompound(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto toolsId = args.integer("toolsId", INT32_MIN, INT32_MAX);
    Answer answer(request.seq);
    Sheet sheet;
    json soul;
    const int code = change(*connection, args.ok(), sheet, [&](Sheet& s) {
        return compound(s, static_cast<int>(*toolsId), soul);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change("tools", sheet.state.at("tools"));
    answer.change("soulBag", sheet.state.at("soulBag"));
    // The message names the new soul by its serverId instead of a template id: a soul numbered 700
    // gives "5#700|1", where 5 is kSoul.
    answer.event("Get_Item_Msg", "5#" + std::to_string(field(soul, "serverId")) + "|1");
    answer.event("Update_Tools");
    answer.event("Update_Soul");
    reply(connection, answer);
}

}  // namespace mserver
