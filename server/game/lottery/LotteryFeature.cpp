/*
 * Runs the daily free draws and the paid draws of the wheel. Both requests work through
 * changeRole(), which hands them the role's record and state to edit, and then answer with the
 * difference between the record before and after. The count of used draws is kept in the state
 * together with its day, so nothing has to be reset at midnight: freeLeft() ignores a count of
 * another day, and the badge, the countdown and draw() all build on it.
 */
#include "server/game/lottery/LotteryFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/DailyReset.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/role/Wallet.h"
#include "server/game/soul/SoulBag.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

// The role's draws of the day, in its state: {"day": the service's day, "used": free draws}.
constexpr const char* kDraws = "lottery";
// Keeps the wheel's draws apart from the fights' and the other features' of the same seed.
constexpr uint64_t kSeedMix = 0x2545f4914f6cdd1dULL;

}  // namespace

// Unusable tables do not stop the service: tables_ stays empty, freeLeft() then gives 0 and draw()
// answers eREC_LotteryClosed.
LotteryFeature::LotteryFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    tables_ = LotteryTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the lottery tables are unusable (" + error + "); the wheel is closed");
}

void LotteryFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("openLuckAward", Needs::Role, this, &LotteryFeature::openLuckAward);
    router.add("getLuckAward", Needs::Role, this, &LotteryFeature::getLuckAward);
}

int64_t LotteryFeature::freeLeft(const json& state) const {
    if (!tables_) return 0;
    const int64_t today = ctx_.battle.daily.day(ctx_.clock());
    auto draws = state.find(kDraws);
    if (draws == state.end() || !draws->is_object() ||
        StoredJson::integer(*draws, "day") != today) {
        return tables_->freeDraws();
    }
    // Held at 0 in case the table now allows fewer draws than the role has already used today: 1
    // allowed and 3 used gives 0, not -2.
    return std::max<int64_t>(tables_->freeDraws() - StoredJson::integer(*draws, "used"), 0);
}

int64_t LotteryFeature::countdown(const json& state) const {
    if (freeLeft(state) > 0) return 0;
    // At second 0 of the day this is the full 86400 and at the last second it is 1, so a role
    // without free draws never sees 0.
    return kDaySeconds - ctx_.battle.daily.secondOfDay(ctx_.clock());
}

bool LotteryFeature::markBadge(json& record, const json& state) const {
    const int flag = freeLeft(state) > 0 ? 1 : 0;
    // A record that lacks the key counts as changed even when the flag is 0, so the key is written
    // in any case.
    if (StoredJson::integer(record, "newLuck") == flag && record.contains("newLuck")) return false;
    record["newLuck"] = flag;
    return true;
}

json LotteryFeature::counters(const json& state) const {
    return {{"freeNum", freeLeft(state)}, {"freeTime", countdown(state)}};
}

// Fills only the row it is given and saves nothing itself, unlike roleEntered().
void LotteryFeature::roleCreated(RoleRow& role) {
    json record = StoredJson::object(role.record);
    if (markBadge(record, StoredJson::object(role.state))) role.record = record.dump();
}

void LotteryFeature::roleEntered(RoleRow& role, bool /*away*/) {
    json record = StoredJson::object(role.record);
    // Most of the work of an entry ends here: without a change of the flag there is no write to
    // the storage.
    if (!markBadge(record, StoredJson::object(role.state))) return;
    role.record = record.dump();
    ctx_.storage.saveRole(role);
}

void LotteryFeature::openLuckAward(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    // Opening the wheel counts as a change of the role because the day may have turned since the
    // last entry, and the flag must then rise again.
    changeRole(*connection, sheet, true, [&](json& record, json& state) {
        markBadge(record, state);
        return 0;
    });
    Answer answer(request.seq);
    const json merge = RoleMerge::between(sheet.before, sheet.record);
    if (!merge.empty()) answer.change("roleMerge", merge);
    answer.change("lottery", counters(sheet.state));
    reply(connection, answer.event("Open_Luck_Award"));
}

// Returns 0 or an error code. It edits record and state as it goes, and the payment comes before
// the check for room, so a caller must discard both when the code is not 0.
int LotteryFeature::draw(json& record, json& state, int& slot, GiftAward::Credited& credited) {
    if (!tables_) return eREC_LotteryClosed;
    const int64_t today = ctx_.battle.daily.day(ctx_.clock());
    if (freeLeft(state) > 0) {
        json& draws = state[kDraws];
        // The old count has to be read before the entry is replaced below. A new role has no entry
        // yet and the operator[] above creates a null, hence the test for an object.
        const int64_t used = draws.is_object() && StoredJson::integer(draws, "day") == today
                                 ? StoredJson::integer(draws, "used")
                                 : 0;
        draws = {{"day", today}, {"used", used + 1}};
    } else if (!Wallet::spendGems(record, tables_->drawPrice(), Wallet::now(ctx_))) {
        return eREC_LotteryNoGems;
    }
    // The mark starts at 1, as slotAt() expects. Slots are numbered from 1, so the vector index is
    // one less.
    slot = tables_->slotAt(random_.between(1, tables_->totalWeight()));
    const GiftAward& prize = tables_->slots()[static_cast<size_t>(slot - 1)].prize;
    if (!SoulBag::hasRoomFor(record, state, prize.souls())) return eREC_SoulBagFull;
    Storage& storage = ctx_.storage;
    if (auto refused = prize.credit(
            record, state, [&] { return storage.nextEquipServerId(); },
            [&] { return storage.nextSoulServerId(); }, credited))
        return *refused;
    // Has to follow the update of the used draws, or the flag would still show the draw just
    // taken.
    markBadge(record, state);
    return 0;
}

void LotteryFeature::getLuckAward(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    int slot = 0;
    GiftAward::Credited credited;
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        return draw(record, state, slot, credited);
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    const json merge = RoleMerge::between(sheet.before, sheet.record);
    if (!merge.empty()) answer.change("roleMerge", merge);
    credited.addBagChanges(answer, sheet.state);
    answer.change("lottery", {{"lotteryId", slot}});
    answer.event("Get_Luck_Award");
    // Only a successful draw() gets this far, so tables_ is present and slot is at least 1.
    tables_->slots()[static_cast<size_t>(slot - 1)].prize.addItemMessages(credited, sheet.state,
                                                                          answer);
    credited.addBagEvents(answer);
    reply(connection, answer.event("Update_Main"));
}

}  // namespace mserver
