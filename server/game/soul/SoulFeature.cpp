/*
 * Serves the requests that wear, take off, rebuild and resolve a soul the role owns. Each handler
 * parses its arguments, hands changeRole a rule that works on the role's record and state and
 * returns 0 or an error code, and builds the answer from the sheet that comes back. The rules
 * dereference the parsed arguments, so they must run only when args.ok() was true. Each rule makes
 * its refusals before it moves, pays for or removes a soul.
 */
#include "server/game/soul/SoulFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/game/soul/SoulBag.h"
#include "server/game/soul/SoulTables.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

using SoulBag::byServerId;
using SoulBag::kBag;
using SoulBag::kWorn;
using SoulBag::notInBag;
// Keeps this feature's draws apart from the fights' and the tools' of the same seed.
constexpr uint64_t kSeedMix = 0x51ed270b27c1d3a5ULL;

}  // namespace

// A resolve table that fails to load costs only a warning: resolve then refuses with
// eREC_DictNotFound, while the other requests do not use that table and go on working.
SoulFeature::SoulFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    resolveTable_ = SoulResolveTable::load(context.configDir, error);
    if (!resolveTable_)
        ServerLog::warn("the soul resolve tables are unusable (" + error +
                        "); no soul can be resolved from its card");
}

void SoulFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("soulWear", Needs::Role, this, &SoulFeature::soulWear);
    router.add("soulUnWear", Needs::Role, this, &SoulFeature::soulUnWear);
    router.add("soulRestartProperty", Needs::Role, this, &SoulFeature::soulRestartProperty);
    router.add("soulResolve", Needs::Role, this, &SoulFeature::soulResolve);
}

// May be null, which rebuild turns into eREC_DictNotFound.
const SoulTables* SoulFeature::tables() const {
    return ctx_.config.equipment().souls();
}

void SoulFeature::answerWearing(const ConnectionPtr& connection, const Request& request,
                                bool argsOk, const Rule& rule) {
    Sheet sheet;
    const int code = changeRole(*connection, sheet, argsOk, rule);
    Answer answer(request.seq);
    // A refusal carries the souls as the service holds them, so the change the client made
    // before the answer is put right.
    if (code != 0) answer.error(code);
    answer.change(kBag, EquipRules::list(sheet.state, kBag));
    answer.change(kWorn, EquipRules::list(sheet.state, kWorn));
    if (code == 0) answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    // These two events belong to the lists above and so go out on a refusal as well; the attribute
    // and role events follow only a real change.
    answer.event("Update_WearSoul").event("Update_Soul");
    if (code == 0) answer.event("Equip_AttributeChange").event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

void SoulFeature::soulWear(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto slot = args.integer("slot", 1, 9);
    answerWearing(connection, request, args.ok(),
                  [&](json& record, json& state) { return wear(record, state, *serverId, *slot); });
}

void SoulFeature::soulUnWear(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    answerWearing(connection, request, args.ok(),
                  [&](json& record, json& state) { return takeOff(record, state, *serverId); });
}

// Needs no capacity check: one soul leaves the bag before at most one comes back, so the bag never
// grows here.
int SoulFeature::wear(json& record, json& state, int64_t serverId, int64_t slot) const {
    json& bag = EquipRules::list(state, kBag);
    json& worn = EquipRules::list(state, kWorn);
    auto soul = byServerId(bag, serverId);
    if (soul == bag.end()) return notInBag(state, serverId);
    // Copied before the erase, which invalidates the iterator. Wearing soul 12 on slot 3 where
    // soul 7 sits takes 12 out of the bag, puts 7 at the bag's end with slot 0 and adds 12 to the
    // worn list with slot 3.
    json moved = *soul;
    moved["slot"] = slot;
    bag.erase(soul);
    // The soul on the slot goes back to the bag in the place of the one worn now.
    auto old = std::find_if(worn.begin(), worn.end(),
                            [&](const json& s) { return StoredJson::integer(s, "slot") == slot; });
    if (old != worn.end()) {
        json back = *old;
        back["slot"] = 0;
        worn.erase(old);
        bag.push_back(std::move(back));
    }
    worn.push_back(std::move(moved));
    // The attributes are worked out from the state, so both lists must be final by now.
    RoleAttributes::recompute(record, state, ctx_.config.equipment());
    return 0;
}

int SoulFeature::takeOff(json& record, json& state, int64_t serverId) const {
    json& bag = EquipRules::list(state, kBag);
    json& worn = EquipRules::list(state, kWorn);
    auto soul = byServerId(worn, serverId);
    // The bag is searched only to choose the code: a soul found there is merely not worn, while
    // one in neither list does not exist.
    if (soul == worn.end())
        return byServerId(bag, serverId) != bag.end() ? eREC_SoulUnweared : eREC_SoulNotExist;
    // Unlike a swap, taking off makes the bag one longer. With a soulCapacity of 50, a bag of 49
    // still takes the soul and a bag of 50 refuses it.
    if (static_cast<int64_t>(bag.size()) >= StoredJson::integer(record, "soulCapacity"))
        return eREC_SoulBagFull;
    json back = *soul;
    back["slot"] = 0;
    worn.erase(soul);
    bag.push_back(std::move(back));
    RoleAttributes::recompute(record, state, ctx_.config.equipment());
    return 0;
}

void SoulFeature::soulRestartProperty(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    // Set by the rule and read after it, so that the tools and their event are sent only when
    // blood went back into the bag of tools.
    bool bloodBack = false;
    Sheet sheet;
    Answer answer(request.seq);
    const Wallet::When when = Wallet::now(ctx_);
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        return rebuild(record, state, *serverId, when, bloodBack);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change(kBag, sheet.state.at(kBag));
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    if (bloodBack) answer.change("tools", sheet.state.at("tools"));
    answer.event("Update_Soul").event("Soul_Restart_Property");
    if (bloodBack) answer.event("Update_Tools");
    answer.event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

int SoulFeature::rebuild(json& record, json& state, int64_t serverId, const Wallet::When& when,
                         bool& bloodBack) {
    const SoulTables* souls = tables();
    if (!souls) return eREC_DictNotFound;
    json& bag = EquipRules::list(state, kBag);
    auto soul = byServerId(bag, serverId);
    if (soul == bag.end()) return notInBag(state, serverId);
    const auto soulId = StoredJson::integer(*soul, "soulId");
    // The range test guards the cast to int: a stored id above INT32_MAX could otherwise wrap
    // round to the id of some other kind.
    const SoulTables::Kind* kind =
        soulId > 0 && soulId <= INT32_MAX ? souls->kind(static_cast<int>(soulId)) : nullptr;
    if (!kind) return eREC_SoulUnknown;
    // The payment is the last step that can refuse, so the roll and the resets below follow only
    // once the gems are spent.
    if (!Wallet::spendGems(record, kRebuildGems, when)) return eREC_NotEnoughGem;
    json rand, basic;
    SoulTables::roll(*kind, random_, rand, basic);
    (*soul)["rand"] = std::move(rand);
    (*soul)["basic"] = std::move(basic);
    (*soul)["level"] = 0;
    (*soul)["exp"] = 0;
    // Read before the field is set to 0 below. The clamp counts a negative stored value as 0 and
    // keeps the multiplication far from overflow.
    const int64_t blood = std::clamp<int64_t>(StoredJson::integer(*soul, "blood"), 0, INT32_MAX);
    (*soul)["blood"] = 0;
    // Integer division rounds down: 7 blood gives 560 / 100 = 5 back, and 1 blood gives 0, in
    // which case the tools are not touched.
    const int64_t back = blood * kBloodBackPercent / 100;
    bloodBack = back > 0;
    if (bloodBack) ToolsBag::add(state, kSoulBlood, back);
    return 0;
}

void SoulFeature::soulResolve(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    Sheet sheet;
    Answer answer(request.seq);
    // The rule ignores the record, since resolving only trades a soul for tools; the answer
    // therefore carries no roleMerge.
    const int code = changeRole(*connection, sheet, args.ok(),
                                [&](json&, json& state) { return resolve(state, *serverId); });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change(kBag, sheet.state.at(kBag));
    answer.change("tools", sheet.state.at("tools"));
    answer.event("Update_Soul").event("Soul_Resolve").event("Update_Tools");
    reply(connection, answer);
}

int SoulFeature::resolve(json& state, int64_t serverId) const {
    if (!resolveTable_) return eREC_DictNotFound;
    json& bag = EquipRules::list(state, kBag);
    auto soul = byServerId(bag, serverId);
    if (soul == bag.end()) return notInBag(state, serverId);
    const auto soulId = StoredJson::integer(*soul, "soulId");
    auto grade = soulId > 0 && soulId <= INT32_MAX
                     ? resolveTable_->gradeOf(static_cast<int>(soulId))
                     : std::nullopt;
    if (!grade) return eREC_SoulUnknown;
    // Looked up before the erase, so that a grade without a yield is refused while the soul is
    // still in the bag.
    const SoulResolveTable::Yield* yield = resolveTable_->yieldOf(*grade);
    if (!yield) return eREC_DictNotFound;
    bag.erase(soul);
    ToolsBag::add(state, yield->toolsId, yield->count);
    return 0;
}

}  // namespace mserver
