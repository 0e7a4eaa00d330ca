/*
 * Carries a fight request through one pass: the checks, a transaction, the role's row opened as a
 * Sheet of parsed JSON, the daily reset, the fight, save and commit, and last the answer. Until
 * save the changes live in the Sheet alone, so a refusal on the way leaves the stored role as it
 * was. Map, boss and foe fights open the pacer's window after the commit, which holds back the
 * role's next one. Gains of the time away are credited on entry, while their summary waits in the
 * state under pendingOffline for a later fight answer.
 */
#include "server/game/fight/FightService.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleRecordWriter.h"
#include "server/game/fight/OfflineGains.h"
#include "server/game/role/RoleProgress.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr int kChallengeToken = 1031;
constexpr int kMapBossCode = 104;
// New pieces draw their best attributes from a generator of their own, so a seed gives the
// same fights whatever the pieces drew.
constexpr uint64_t kPieceSeedMix = 0x9e3779b97f4a7c15ULL;

constexpr auto field = StoredJson::integer;

// A template so that compose can search a const state and bossFight a mutable one. The pointer
// leads into the tools array and must not be used after stacks are added or erased. Null when
// there is no such array or no stack of that id.
template <class Json>
Json* toolStack(Json& state, int toolsId) {
    auto stacks = state.find("tools");
    if (stacks == state.end() || !stacks->is_array()) return nullptr;
    for (auto& stack : *stacks) {
        if (stack.is_object() && field(stack, "toolsId") == toolsId) return &stack;
    }
    return nullptr;
}

}  // namespace

// The order of the members counts: ctx_ is declared first because runner_ and pacer_ are built
// from it. The piece maker uses pieceRandom_, which is built last, but it is not called before a
// fight runs. It also captures this, so the service must stay at its address.
FightService::FightService(Context context)
    : ctx_(std::move(context)),
      runner_({ctx_.config, ctx_.tables.rules, ctx_.tables.drops,
               [this](int templateId) {
                   return ctx_.config.equipment().newPiece(
                       templateId, ctx_.storage.nextEquipServerId(), pieceRandom_);
               }}),
      pacer_(ctx_.tables.rules.numbers().tenthsPerTick, ctx_.tables.rules.numbers().pauseSeconds),
      random_(ctx_.seed),
      pieceRandom_(ctx_.seed ^ kPieceSeedMix) {}

FightService::Sheet FightService::open(const RoleRow& row) {
    return Sheet{row, StoredJson::object(row.record), StoredJson::object(row.state)};
}

// Callers name a role that has already entered, so a missing row is a broken state and throws
// instead of becoming a refusal.
FightService::Sheet FightService::load(int64_t roleId) {
    auto row = ctx_.storage.findRoleById(roleId);
    if (!row) throw std::runtime_error("the entered role has no row");
    return open(*row);
}

void FightService::save(Sheet& sheet) {
    // The hook comes first because it may still change the record; the texts and columns below are
    // then all taken from the same final values.
    if (recordHook_) recordHook_(sheet.record, sheet.state);
    sheet.row.record = sheet.record.dump();
    sheet.row.state = sheet.state.dump();
    sheet.row.level = field(sheet.record, "level");
    sheet.row.power = field(sheet.record, "power");
    // An arena win moves the rank inside the fight's record.
    if (auto rank = StoredJson::findInteger(sheet.record, "arenaRanking"))
        sheet.row.arenaRank = *rank;
    ctx_.storage.saveRole(sheet.row);
}

// Maps 0 .. boss id - 1 are open.
bool FightService::mapOpen(const json& record, int64_t index) const {
    // With bossId 3 the indexes 0, 1 and 2 are open. The map count is needed too: beating the last
    // boss of 10 maps sets bossId to 11, yet there is no index 10.
    return index >= 0 && index < ctx_.tables.rules.mapCount() && index < field(record, "bossId");
}

void FightService::entered(RoleRow& role, bool away) {
    const auto& n = ctx_.tables.rules.numbers();
    const int64_t now = ctx_.clock();
    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = open(role);
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    auto lastSeen = sheet.state.find("lastSeen");
    // The time away is measured from lastSeen, so a state without a whole number there earns
    // nothing on this entry.
    if (away && lastSeen != sheet.state.end() && lastSeen->is_number_integer()) {
        const int64_t away = now - lastSeen->get<int64_t>();
        const int64_t map = field(sheet.state, "lastLoginMapId");
        if (away >= n.offlineMinSeconds && mapOpen(sheet.record, map)) {
            auto gains =
                OfflineGains::run(runner_, sheet.record, sheet.state, static_cast<int>(map),
                                  std::min(away, n.offlineMaxSeconds), random_);
            // The fights cover the capped time, but the summary tells the whole of it: with a cap
            // of 36000 seconds, 50000 away are fought as 36000 and shown as 50000. It is set
            // before the merge with a pending summary, so that the sum includes it.
            gains.summary.seconds = away;
            // A summary the last session never showed is shown together with this one.
            if (auto pending =
                    OfflineGains::Summary::fromJson(sheet.state.value("pendingOffline", json()))) {
                pending->add(gains.summary);
                gains.summary = *pending;
            }
            // Only the summary waits; what was earned is already in the sheet and is saved with it
            // below.
            sheet.state["pendingOffline"] = gains.summary.toJson();
        }
    }
    // Moved on in the same transaction as the gains, so the same hours are not credited again at
    // the next entry.
    sheet.state["lastSeen"] = now;
    save(sheet);
    tx.commit();
    role = sheet.row;
}

// Opens no transaction and saves nothing. Only the record and state texts go back into the row;
// its other columns stay as the caller set them.
void FightService::created(RoleRow& role) {
    Sheet sheet = open(role);
    const int64_t now = ctx_.clock();
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    sheet.state["lastSeen"] = now;
    role.record = sheet.record.dump();
    role.state = sheet.state.dump();
}

void FightService::left(int64_t roleId) {
    if (roleId == 0) return;
    try {
        Database::Transaction tx(ctx_.storage.database());
        auto row = ctx_.storage.findRoleById(roleId);
        // A role whose row is gone has nothing to note, so this ends quietly, unlike load, which
        // throws.
        if (!row) return;
        Sheet sheet = open(*row);
        sheet.state["lastSeen"] = ctx_.clock();
        save(sheet);
        tx.commit();
    } catch (const std::exception& e) {
        // The end of a session goes on even when the row cannot be saved; the role then keeps its
        // earlier lastSeen.
        ServerLog::warn(std::string("cannot note when the role left: ") + e.what());
    }
}

void FightService::takePendingOffline(Sheet& sheet, Delivery& delivery) {
    auto it = sheet.state.find("pendingOffline");
    if (it == sheet.state.end()) return;
    if (it->is_object()) delivery.offline = *it;
    // Erased before the caller saves, so the summary goes out once. A value that is not an object
    // is removed without being sent.
    sheet.state.erase(it);
}

void FightService::addOutcome(const FightRunner::Outcome& outcome, Delivery& delivery) {
    // The log's "获得金钱" and the hub's floating gain read this one figure, and the sold list
    // shows no price of its own: so it holds the sales too, all that the gold rose by.
    delivery.battle = BattleRecordWriter::write(
        outcome.record,
        {outcome.levelled, outcome.exp, outcome.gold + outcome.loot.saleGold, &outcome.loot});
    // Pieces sold at once are left out, since this list becomes equipMerge, the pieces that are
    // now in the bag.
    for (const auto& piece : outcome.loot.kept) delivery.kept.push_back(piece);
    // The ids are enough: compose looks up each stack's total after the fight, not the amount that
    // dropped.
    for (const auto& [id, count] : outcome.loot.tools) delivery.tools.push_back(id);
    delivery.learned |= outcome.learned;
}

// before must be the record from ahead of the daily reset, so that roleMerge also carries the
// counts the reset gave back.
Answer FightService::compose(Answer answer, const Sheet& sheet, const json& before,
                             const Delivery& delivery) {
    if (delivery.offline) answer.change("offline", *delivery.offline);
    if (delivery.battle) answer.change("battle", *delivery.battle);
    json merge = RoleMerge::between(before, sheet.record);
    // Noted now because the merge is moved into the answer, while the events further down still
    // depend on whether it was empty.
    const bool roleChanged = !merge.empty();
    if (roleChanged) answer.change("roleMerge", std::move(merge));
    if (!delivery.kept.empty()) answer.change("equipMerge", delivery.kept);
    if (!delivery.tools.empty()) {
        json stacks = json::array();
        for (int id : delivery.tools) {
            const json* stack = toolStack(sheet.state, id);
            // A stack that no longer exists is sent with quantity 0. This happens when a boss
            // fight is paid with the last challenge token, and the client still has to hear of it.
            stacks.push_back(
                {{"toolsId", id}, {"quantity", stack ? field(*stack, "quantity") : 0}});
        }
        answer.change("toolsMerge", std::move(stacks));
    }
    if (delivery.learned) answer.change("skillList", sheet.state.value("skillList", json::array()));

    if (delivery.offline) answer.event("OfflineData_Set");
    if (delivery.battle) answer.event("Start_Battle");
    if (roleChanged) answer.event("Update_Role");
    if (!delivery.kept.empty()) answer.event("Update_Equip");
    if (!delivery.tools.empty()) answer.event("Update_Tools");
    // The hub redraws its summary last, once everything else has taken the change.
    if (roleChanged) answer.event("Update_Main");
    return answer;
}

Answer FightService::mapFight(int64_t roleId, const Request& request) {
    ArgReader args(request.args);
    // Read only for its range check; the value is not used.
    args.integer("mapType", 0, 0);
    auto index = args.integer("mapIndex", 0, INT32_MAX);
    if (!args.ok()) return Answer(request.seq).error(eREC_InvalidParameter);
    const int64_t now = ctx_.clock();
    // A request inside the window gets an answer without an error or a change, so the client's
    // repeated asking brings no second record.
    if (!pacer_.admits(roleId, now)) return Answer(request.seq);

    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = load(roleId);
    const json before = sheet.record;
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    if (!mapOpen(sheet.record, *index)) return Answer(request.seq).error(eREC_MapNotExist);
    auto outcome = runner_.fight(sheet.record, sheet.state, static_cast<int>(*index),
                                 FightRunner::Foe::Monsters, random_);
    if (!outcome) return Answer(request.seq).error(eREC_MapNotExist);

    Delivery delivery;
    takePendingOffline(sheet, delivery);
    addOutcome(*outcome, delivery);
    // This is the map on which entered later plays the time away.
    sheet.state["lastLoginMapId"] = *index;
    sheet.state["lastSeen"] = now;
    save(sheet);
    tx.commit();
    // Opened after the commit, so a fight that could not be saved does not make the role wait. At
    // 5 tenths a tick and a pause of 2, a replay of 7 ticks gives 35 / 10 = 3, plus 2: the next
    // fight is admitted 5 seconds after now.
    pacer_.sent(roleId, now, outcome->record.replayTicks());
    if (lootListener_) lootListener_(sheet.row, static_cast<int>(*index), outcome->loot);
    return compose(Answer(request.seq), sheet, before, delivery);
}

Answer FightService::bossFight(int64_t roleId, const Request& request) {
    ArgReader args(request.args);
    auto askedRole = args.integer("role_id", 1, INT64_MAX);
    auto bossNumber = args.integer("map_id", 1, INT32_MAX);
    auto payment = args.integer("type", 0, 1);
    Answer refusal(request.seq, kMapBossCode);
    // ok() has to be tested first, because the optional values may be empty when an argument was
    // refused.
    if (!args.ok() || *askedRole != roleId) return refusal.error(eREC_InvalidParameter);
    const int64_t now = ctx_.clock();
    // The client sends a challenge once and forgets it: one that came while the last
    // record is replayed is refused, not dropped, so the player hears to try again.
    if (!pacer_.admits(roleId, now)) return refusal.error(eREC_BossFightTooSoon);

    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = load(roleId);
    const json before = sheet.record;
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    const int64_t bossId = field(sheet.record, "bossId");
    // Boss number i + 1 stands on map i: bosses of open maps only.
    if (!mapOpen(sheet.record, *bossNumber - 1)) return refusal.error(eREC_MapNotExist);

    Delivery delivery;
    // Type 0 spends one of the role's counted challenges, type 1 a challenge token. Both are taken
    // before the fight, so a loss costs as much as a win.
    if (*payment == 0) {
        if (field(sheet.record, "bossChallengeNum") < 1) {
            return refusal.error(eREC_BossChallengeUsedUp);
        }
        RoleProgress::addCount(sheet.record, "bossChallengeNum", -1);
    } else {
        json* tokens = toolStack(sheet.state, kChallengeToken);
        if (!tokens || field(*tokens, "quantity") < 1) return refusal.error(eREC_ItemNotEnough);
        (*tokens)["quantity"] = field(*tokens, "quantity") - 1;
        // A token stack that reached 0 is removed from the bag. tokens points into this array and
        // is not to be used past the erase.
        auto& stacks = sheet.state["tools"];
        stacks.erase(std::remove_if(stacks.begin(), stacks.end(),
                                    [](const json& s) {
                                        return field(s, "toolsId") == kChallengeToken &&
                                               field(s, "quantity") <= 0;
                                    }),
                     stacks.end());
        // Listed although nothing was won yet, so that the answer tells the new token count.
        delivery.tools.push_back(kChallengeToken);
    }
    auto outcome = runner_.fight(sheet.record, sheet.state, static_cast<int>(*bossNumber - 1),
                                 FightRunner::Foe::Boss, random_);
    // The payment was taken from the sheet alone, so this refusal costs the role nothing.
    if (!outcome) return refusal.error(eREC_MapNotExist);
    // Only a win over the newest boss opens a map. With bossId 4, beating boss 4 makes it 5 and
    // opens index 4, while beating boss 2 again changes nothing.
    if (outcome->won() && *bossNumber == bossId) sheet.record["bossId"] = bossId + 1;

    takePendingOffline(sheet, delivery);
    addOutcome(*outcome, delivery);
    // A token can be both spent and dropped in one fight, which lists its id twice. Sorting brings
    // equal ids together for unique, so each stack is sent once.
    std::sort(delivery.tools.begin(), delivery.tools.end());
    delivery.tools.erase(std::unique(delivery.tools.begin(), delivery.tools.end()),
                         delivery.tools.end());
    sheet.state["lastSeen"] = now;
    save(sheet);
    tx.commit();
    pacer_.sent(roleId, now, outcome->record.replayTicks());
    if (lootListener_) lootListener_(sheet.row, static_cast<int>(*bossNumber - 1), outcome->loot);
    return compose(Answer(request.seq, kMapBossCode), sheet, before, delivery);
}

Answer FightService::foeFight(int64_t roleId, const Request& request, const FoeFight& fight) {
    const int64_t now = ctx_.clock();
    // Sent once and forgotten by the client, like a map-boss challenge: refused, not dropped.
    if (!pacer_.admits(roleId, now)) return Answer(request.seq).error(eREC_BossFightTooSoon);

    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = load(roleId);
    const json before = sheet.record;
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    // Any code but 0 is a refusal and ends the request before the fight. Otherwise the price is
    // already in the sheet and stays taken after a loss.
    if (const int refused = fight.pay(sheet.record, sheet.state)) {
        return Answer(request.seq).error(refused);
    }
    auto outcome = runner_.against(sheet.record, sheet.state, fight.enemies, random_);
    // won is optional. It has to run before addOutcome and save, so that the loot it adds reaches
    // both the answer and the stored role. The loot listener is not called for these fights.
    if (outcome.won() && fight.won) fight.won(sheet.record, sheet.state, random_, outcome.loot);

    Delivery delivery;
    takePendingOffline(sheet, delivery);
    addOutcome(outcome, delivery);
    sheet.state["lastSeen"] = now;
    save(sheet);
    tx.commit();
    pacer_.sent(roleId, now, outcome.record.replayTicks());
    return compose(Answer(request.seq), sheet, before, delivery);
}

// Plays a fixed stretch of time at once, by the same run as the time away, and answers with a
// summary instead of a battle record. With no record to replay, the pacer is neither asked nor
// told. A waiting pendingOffline summary stays in the state for the next map, boss or foe fight.
Answer FightService::quickBattle(int64_t roleId, const Request& request) {
    ArgReader args(request.args);
    args.integer("mapType", 0, 0);
    auto index = args.integer("mapIndex", 0, INT32_MAX);
    if (!args.ok()) return Answer(request.seq).error(eREC_InvalidParameter);
    const int64_t now = ctx_.clock();

    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = load(roleId);
    const json before = sheet.record;
    ctx_.tables.daily.apply(sheet.record, sheet.state, now);
    if (field(sheet.record, "quickBattleBuy") < 1) {
        return Answer(request.seq).error(eREC_QuickBattleUsedUp);
    }
    if (!mapOpen(sheet.record, *index)) return Answer(request.seq).error(eREC_MapNotExist);
    // Spent only once the map is known to be open, and whatever the fights then bring.
    RoleProgress::addCount(sheet.record, "quickBattleBuy", -1);
    auto gains = OfflineGains::run(runner_, sheet.record, sheet.state, static_cast<int>(*index),
                                   ctx_.tables.rules.numbers().quickBattleSeconds, random_);

    Delivery delivery;
    // The run covers a stretch of fights and yields no single Outcome, so the delivery is filled
    // here and not by addOutcome.
    delivery.offline = gains.summary.toJson();
    delivery.kept = gains.loot.kept;
    for (const auto& [id, count] : gains.loot.tools) delivery.tools.push_back(id);
    delivery.learned = gains.learned;
    sheet.state["lastSeen"] = now;
    save(sheet);
    tx.commit();
    return compose(Answer(request.seq), sheet, before, delivery);
}

Answer FightService::battleSettings(int64_t roleId, const Request& request) {
    auto flags = request.args.find("flags");
    json values = json::array();
    if (flags != request.args.end() && flags->is_array() && flags->size() == 4) {
        for (const auto& flag : *flags) {
            if (flag.is_number_integer() &&
                (flag.get<int64_t>() == 0 || flag.get<int64_t>() == 1)) {
                values.push_back(flag.get<int64_t>());
            }
        }
    }
    // Entries other than the whole numbers 0 and 1 were skipped above, so one bad flag refuses the
    // whole request: [1, 0, 2, 1] leaves three values.
    if (values.size() != 4) return Answer(request.seq).error(eREC_InvalidParameter);

    Database::Transaction tx(ctx_.storage.database());
    Sheet sheet = load(roleId);
    // Copied here, because the answer takes values by move after the commit.
    sheet.state["colorSettings"] = values;
    save(sheet);
    tx.commit();
    return Answer(request.seq).change("colorSettings", std::move(values));
}

}  // namespace mserver
