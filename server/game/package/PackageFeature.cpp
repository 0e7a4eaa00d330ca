/*
 * Handles the player's actions on whole bags: buying places for equipment or souls, selling all
 * equipment of one colour, and resolving all souls of one grade. Each handler reads its arguments
 * and passes a rule to changeRole, which gives the rule the role's record and state. A rule
 * returns 0 or an error code, and a nonzero code becomes the answer. On success the answer is
 * built from the sheet changeRole filled in.
 */
#include "server/game/package/PackageFeature.h"

#include <algorithm>
#include <vector>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr int64_t kPlacesAdded = 10;
// The capacity from which the higher price applies.
constexpr int64_t kDearFrom = 150;
constexpr int64_t kCheapPrice = 50;
constexpr int64_t kDearPrice = 100;
// Artifacts are never sold with their colour: each goes one at a time, from its card.
constexpr int kArtifactQuality = 2;

}  // namespace

// A failed load leaves the table empty and the feature running: the other requests do not need it,
// and resolving answers with an error code.
PackageFeature::PackageFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    resolveTable_ = SoulResolveTable::load(context.configDir, error);
    if (!resolveTable_)
        ServerLog::warn("the soul resolve tables are unusable (" + error +
                        "); souls cannot be resolved");
}

void PackageFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("expandPackage", Needs::Role, this, &PackageFeature::expandPackage);
    router.add("expandSoulPackage", Needs::Role, this, &PackageFeature::expandSoulPackage);
    router.add("setEquipSellForColor", Needs::Role, this, &PackageFeature::setEquipSellForColor);
    router.add("soulAllResolve", Needs::Role, this, &PackageFeature::soulAllResolve);
}

// The price depends on the capacity before the purchase: 140 places cost 50 gems to extend, and
// 150 cost 100. At the maximum there is no price, which the caller turns into a refusal.
std::optional<int64_t> PackageFeature::expansionPrice(int64_t capacity) {
    if (capacity >= kMaxCapacity) return std::nullopt;
    return capacity < kDearFrom ? kCheapPrice : kDearPrice;
}

void PackageFeature::expandPackage(const ConnectionPtr& connection, const Request& request) {
    expand(connection, request, "packageCapacity", "Update_Equip");
}

void PackageFeature::expandSoulPackage(const ConnectionPtr& connection, const Request& request) {
    expand(connection, request, "soulCapacity", "Update_Soul");
}

// The one path for both bags; they differ in the field that holds the capacity and in the event
// that refreshes the bag. The request has no arguments, so nothing is read from it but its
// sequence number.
void PackageFeature::expand(const ConnectionPtr& connection, const Request& request,
                            const char* field, const char* bagEvent) {
    Sheet sheet;
    Answer answer(request.seq);
    const Wallet::When when = Wallet::now(ctx_);
    const int code = changeRole(*connection, sheet, true, [field, when](json& record, json&) {
        const int64_t capacity = StoredJson::integer(record, field);
        auto price = expansionPrice(capacity);
        if (!price) return eREC_EquipmentBagCouldNotExpand;
        // Gems are spent before the capacity is raised, so too few gems leave the field untouched.
        if (!Wallet::spendGems(record, *price, when)) return eREC_NotEnoughGem;
        // The cap cuts the last step short when fewer than ten places remain, at the full price.
        record[field] = std::min(capacity + kPlacesAdded, kMaxCapacity);
        return 0;
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event(bagEvent).event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

void PackageFeature::setEquipSellForColor(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto color = args.integer("color", 1, 5);
    Sheet sheet;
    Answer answer(request.seq);
    // The rule reads the colour without a check, so it depends on running only when the arguments
    // were good; that is what args.ok() is passed for.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        return sellColor(record, state, static_cast<int>(*color));
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change("equipBag", EquipRules::list(sheet.state, "equipBag"));
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Update_Equip").event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

// Works in two passes: first the server ids of all pieces to sell are collected, then each is
// sold. Selling changes the same state, so doing it inside the first loop would alter the list
// being walked.
int PackageFeature::sellColor(json& record, json& state, int color) const {
    const EquipTables& tables = ctx_.config.equipment();
    std::vector<int64_t> sold;
    for (const json& piece : EquipRules::list(state, "equipBag")) {
        const auto* t = tables.equipment(static_cast<int>(StoredJson::integer(piece, "equipId")));
        // A piece whose template is unknown is passed over, as are other colours and artifacts.
        if (!t || t->color != color || t->quality >= kArtifactQuality) continue;
        // A locked piece stays in the bag and does not stop the sale of the others.
        if (StoredJson::integer(piece, "locked") != 0) continue;
        sold.push_back(StoredJson::integer(piece, "serverId"));
    }
    if (sold.empty()) return eREC_NothingToSell;
    // One at a time by the rule of a single sale, so the price is the same either way.
    EquipRules rules(tables);
    for (int64_t serverId : sold) {
        // The first failure ends the sale with its code, and pieces sold before it are already
        // gone from this record and state. The caller must not keep them after a nonzero code.
        if (const int code = rules.sell(record, state, serverId)) return code;
    }
    return 0;
}

void PackageFeature::soulAllResolve(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto grade = args.integer("grade", 1, 4);
    Sheet sheet;
    Answer answer(request.seq);
    // Resolving touches the state alone, so the answer has no role merge, unlike a sale.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json&, json& state) {
        return resolveGrade(state, static_cast<int>(*grade));
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change("soulBag", sheet.state.at("soulBag"));
    answer.change("tools", sheet.state.at("tools"));
    answer.event("Soul_All_Resolve").event("Update_Soul").event("Update_Tools");
    reply(connection, answer);
}

// Splits the bag into souls of the grade, which are only counted, and the rest, which are kept in
// their order. The tools for all resolved souls are then added in one step.
int PackageFeature::resolveGrade(json& state, int grade) const {
    if (!resolveTable_) return eREC_DictNotFound;
    const SoulResolveTable::Yield* yield = resolveTable_->yieldOf(grade);
    if (!yield) return eREC_DictNotFound;
    // A reference into the state, so assigning to it below replaces the stored bag itself.
    json& bag = EquipRules::list(state, "soulBag");
    json kept = json::array();
    int64_t resolved = 0;
    for (const json& soul : bag) {
        auto soulGrade =
            resolveTable_->gradeOf(static_cast<int>(StoredJson::integer(soul, "soulId")));
        if (soulGrade == grade) {
            ++resolved;
        } else {
            kept.push_back(soul);
        }
    }
    // Returns before anything is written, so a grade without souls leaves bag and tools alone.
    if (resolved == 0) return eREC_NoSoulOfGrade;
    bag = std::move(kept);
    // The yield is per soul: a count of 3 with 4 souls resolved adds 12 tools.
    ToolsBag::add(state, yield->toolsId, yield->count * resolved);
    return 0;
}

}  // namespace mserver
