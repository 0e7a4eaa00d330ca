/*
 * Runs player fights from the choice of a target to the stored result. An attack checks the
 * target, passes the fight service two callbacks that charge the attempt and draw the spoils, and
 * then writes both roles in a transaction of its own before the answer is sent. The callbacks only
 * note what happened; recordFight is what moves a piece between roles. The rules are loaded once
 * at construction, while the fight and mail services arrive through connect, which has to run
 * before attacks can be served.
 */
#include "server/game/pk/PKFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/mail/MailFeature.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleExtend.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/Wallet.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto field = StoredJson::integer;
constexpr const char* kRecords = "pkRecords";
// Holds the clock value at which the protection ends, not its length.
constexpr const char* kProtectedUntil = "pkProtectedUntil";
constexpr const char* kBought = "buyed_pk_number";

// The kinds of a record, as the client names them.
enum Kind {
    // Kinds 1 to 3 go into the defender's records and 4 to 6 into the attacker's, so each fight
    // produces one of each group. AttackedSuccess means that the defender held out.
    AttackedFail = 1,
    AttackedFailLose = 2,
    AttackedSuccess = 3,
    AttackFail = 4,
    AttackSuccess = 5,
    AttackSuccessGet = 6,
};

}  // namespace

PKFeature::PKFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    // A failed load does not stop the server. The listing, attack and purchase handlers test
    // rules_ and answer eREC_DictDataError, while getPKRecord needs no rules and keeps working.
    rules_ = PKRules::load(context.configDir, error);
    if (!rules_)
        ServerLog::warn("the PK rules are unusable (" + error + "); PK requests are refused");
}

void PKFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getPKFightPlayer", Needs::Role, this, &PKFeature::getPKFightPlayer);
    router.add("attackPKMapPlayer", Needs::Role, this, &PKFeature::attackPKMapPlayer);
    router.add("buyPkFightCount", Needs::Role, this, &PKFeature::buyPkFightCount);
    router.add("getPKRecord", Needs::Role, this, &PKFeature::getPKRecord);
}

// Either pointer may stay null. Without the fight service attacks are refused; without mail,
// fights still run but no piece changes hands.
void PKFeature::connect(GameFeatures& features) {
    if (auto* fight = features.find<FightFeature>()) fights_ = &fight->fights();
    mail_ = features.find<MailFeature>();
}

// The comparison is strict, so protection is over once the clock reaches the stored value. With
// 600 seconds granted at 1000, the role is protected at 1599 and open at 1600.
bool PKFeature::protectedNow(const json& state) const {
    return field(state, kProtectedUntil) > ctx_.clock();
}

// Callers must have checked rules_ first. The own role gets its own code before the other tests; a
// missing role, another server, too low a level and a gladiator all share one code, so the client
// cannot tell them apart. The order also ensures that the row is read only when it exists.
int PKFeature::candidateRefusal(int64_t attackerId, const std::optional<RoleRow>& target) const {
    if (target && target->roleId == attackerId) return eREC_PKOwnRole;
    if (!target || target->serverId != ctx_.info.serverId || target->level < rules_->level ||
        ctx_.storage.isGladiator(target->roleId)) {
        return eREC_PKTargetUnknown;
    }
    if (protectedNow(StoredJson::object(target->state))) return eREC_PKTargetProtected;
    return 0;
}

void PKFeature::getPKFightPlayer(const ConnectionPtr& connection, const Request& request) {
    if (!rules_) return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    const RoleRow own = requireRole(*connection);
    if (own.level < rules_->level)
        return reply(connection, Answer(request.seq).error(eREC_NotEnoughLevel));
    json list = json::array();
    // Protected roles are listed too and merely flagged through isInProtect. Attacking one is
    // refused later by candidateRefusal.
    for (const RoleRow& row : ctx_.storage.nearestLevels(ctx_.info.serverId, own.roleId, own.level,
                                                         rules_->level, rules_->candidates)) {
        const json record = StoredJson::object(row.record);
        const json extend = record.value("extend", json::object());
        // The family name is taken only if extend is an object holding a string. Asking a stored
        // value of another type for a key would throw and lose the whole list, so such a role gets
        // an empty name.
        list.push_back(
            {{"roleId", row.roleId},
             {"level", row.level},
             {"power", row.power},
             {"occupation", field(record, "occupation")},
             {"sex", field(record, "sex")},
             {"pkValue", field(record, "kill")},
             {"isInProtect", protectedNow(StoredJson::object(row.state)) ? 1 : 0},
             {"name", row.name},
             {"familyName", extend.is_object() && extend.value("family_name", json()).is_string()
                                ? extend.at("family_name")
                                : json("")}});
    }
    reply(connection,
          Answer(request.seq).change("pkPlayers", std::move(list)).event("Get_PK_Player"));
}

std::optional<PKFeature::Spoils> PKFeature::drawSpoils(const PKRules& rules, int64_t winnerId,
                                                       int64_t loserId, const json& loserRecord,
                                                       const json& loserState,
                                                       FightRandom& random) {
    // The loser's own kill value picks the rate, and reaching redName exactly already counts as
    // red.
    const bool red = field(loserRecord, "kill") >= rules.redName;
    if (!random.chance(red ? rules.redDropRate : rules.dropRate)) return std::nullopt;
    // Collects pointers into the local copy worn, which lives until the function returns. The
    // chosen piece is copied into Spoils, so the result does not depend on it.
    std::vector<const json*> open;
    const json worn = loserState.value("wearEquip", json::array());
    if (worn.is_array()) {
        for (const auto& piece : worn)
            if (piece.is_object() && field(piece, "locked") == 0) open.push_back(&piece);
    }
    if (open.empty()) return std::nullopt;
    // Both ends of the draw are included, hence the minus one: three open pieces give an index
    // from 0 to 2. The empty list has to be turned away before this, or the upper end would be -1.
    const auto pick = random.between(0, static_cast<int64_t>(open.size()) - 1);
    return Spoils{winnerId, loserId, *open[static_cast<size_t>(pick)]};
}

void PKFeature::addRecord(json& state, int kind, const std::string& otherName, int64_t mapId,
                          const json* piece) const {
    json records = state.value(kRecords, json::array());
    if (!records.is_array()) records = json::array();
    const int64_t templateId = piece ? field(*piece, "equipId") : 0;
    // The range test comes before the cast so that a stored id too large for int cannot turn into
    // some other template. No piece or an unknown template gives colour 0.
    const EquipTables::Template* t =
        templateId > 0 && templateId <= INT32_MAX
            ? ctx_.config.equipment().equipment(static_cast<int>(templateId))
            : nullptr;
    records.insert(records.begin(), json{{"pkType", kind},
                                         {"equipId", templateId},
                                         {"mapId", mapId},
                                         {"name", otherName},
                                         {"dropTime", ctx_.clock()},
                                         {"equipColor", t ? t->color : 0}});
    // The new record went in at the front, so cutting the tail drops the oldest. With a limit of
    // 3, adding d to c, b, a leaves d, c, b. A list that was too long for other reasons is cut
    // down as well.
    if (records.size() > static_cast<size_t>(rules_->records))
        records.erase(records.begin() + rules_->records, records.end());
    state[kRecords] = std::move(records);
}

// Both roles are read afresh inside the transaction, because the rows held by attackPKMapPlayer
// date from before the fight. Saving those would overwrite what has been stored since, such as the
// attempt just paid. If either role no longer exists, no record is written for the other.
void PKFeature::recordFight(int64_t attackerId, int64_t defenderId, bool won,
                            const std::optional<Spoils>& spoils, int64_t mapId) {
    Database::Transaction tx(ctx_.storage.database());
    auto attacker = ctx_.storage.findRoleById(attackerId);
    auto defender = ctx_.storage.findRoleById(defenderId);
    if (!attacker || !defender) return;
    json attackerState = StoredJson::object(attacker->state);
    json defenderRecord = StoredJson::object(defender->record);
    json defenderState = StoredJson::object(defender->state);
    // Kept unchanged so that the push at the end can send an online loser just the difference.
    const json defenderBefore = defenderRecord;
    // The piece leaves the defender here and reaches the winner as a PK mail, in the same
    // transaction; without a mailbox to take it nothing changes hands.
    std::optional<json> taken;
    if (spoils && mail_) {
        json& worn = EquipRules::list(defenderState, "wearEquip");
        // The draw was made on an earlier copy of the worn list, so the piece is looked up again
        // by its serverId. If the defender no longer wears it, taken stays empty and the fight is
        // recorded as a win without a piece.
        const int64_t serverId = field(spoils->piece, "serverId");
        for (auto it = worn.begin(); it != worn.end(); ++it) {
            if (serverId > 0 && field(*it, "serverId") == serverId) {
                // The piece is copied before erase, which would destroy it. The loop must end
                // right after, as erase invalidates the iterator.
                taken = *it;
                worn.erase(it);
                break;
            }
        }
        // The record still counts the lost piece, so the attributes are worked out again. This has
        // to happen before level and power are copied to the row below.
        if (taken) RoleAttributes::recompute(defenderRecord, defenderState, ctx_.config.equipment());
    }
    const json* piece = taken ? &*taken : nullptr;
    // The kind depends on what was really taken, not on what was drawn. A win with a piece gives 6
    // here and 2 for the defender, a win without one gives 5 and 1, and a lost attack gives 4 and
    // 3.
    addRecord(attackerState, won ? (taken ? AttackSuccessGet : AttackSuccess) : AttackFail,
              defender->name, mapId, piece);
    addRecord(defenderState, won ? (taken ? AttackedFailLose : AttackedFail) : AttackedSuccess,
              attacker->name, mapId, piece);
    // A win that drew a piece protects the loser from the next drops for a while.
    if (spoils) defenderState[kProtectedUntil] = ctx_.clock() + rules_->protectSeconds;
    attacker->state = attackerState.dump();
    defender->record = defenderRecord.dump();
    defender->state = defenderState.dump();
    // Level and power are also held on the row itself, where the candidate list reads them, so
    // they must follow the record.
    defender->level = field(defenderRecord, "level");
    defender->power = field(defenderRecord, "power");
    ctx_.storage.saveRole(*attacker);
    ctx_.storage.saveRole(*defender);
    if (taken) mail_->pkWin(attackerId, *taken, defender->name, static_cast<int>(mapId));
    tx.commit();
    if (!taken) return;
    // Both players are told only after the commit, so neither hears of a transfer that was not
    // stored.
    mail_->tellNewMail(attackerId);
    // The defender did not ask for anything, so the change is pushed if that very role is
    // connected. Otherwise the stored state is all that is updated.
    if (auto online = ctx_.sessions.connectionOf(defender->userId, defender->roleId)) {
        Answer push(0);
        push.change("wearEquip", defenderState["wearEquip"]);
        push.change("roleMerge", RoleMerge::between(defenderBefore, defenderRecord));
        reply(online, push.event("Update_Wear").event("Update_Role").event("Update_Main"));
    }
}

void PKFeature::attackPKMapPlayer(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto roleId = args.integer("roleId", 1, INT64_MAX);
    if (!args.ok()) return reply(connection, Answer(request.seq).error(eREC_InvalidParameter));
    if (!rules_ || !fights_)
        return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    const RoleRow own = requireRole(*connection);
    if (own.level < rules_->level)
        return reply(connection, Answer(request.seq).error(eREC_NotEnoughLevel));
    auto target = ctx_.storage.findRoleById(*roleId);
    if (const int code = candidateRefusal(own.roleId, target))
        return reply(connection, Answer(request.seq).error(code));

    // The callbacks below capture these locals by reference and run within foeFight. The defender
    // is fought and drawn from as it was at this moment, and the map is the attacker's from before
    // the fight.
    const int64_t attackerId = own.roleId;
    const int64_t defenderId = target->roleId;
    const json defenderRecord = StoredJson::object(target->record);
    const json defenderState = StoredJson::object(target->state);
    const int64_t mapId = rules_->cityOf(StoredJson::object(own.record));
    bool fought = false;
    bool won = false;
    std::optional<Spoils> spoils;

    FightService::FoeFight fight;
    fight.enemies.push_back(
        FighterBuilder::fromRole(defenderRecord, defenderState, ctx_.battle.rules));
    // Returns a refusal code before touching anything, so without an attempt left fought stays
    // false and no record is written. Attempt and kill value change together here, before the
    // outcome is known.
    fight.pay = [this, &fought](json& record, json&) {
        if (field(record, "pkNumber") < 1) return eREC_PKNumberUsedUp;
        RoleProgress::addCount(record, "pkNumber", -1);
        RoleProgress::addCount(record, "kill", rules_->killStep);
        fought = true;
        return 0;
    };
    // Uses the fight's own random source and only remembers the draw. A win that draws nothing
    // leaves spoils empty, and then the loser gets no protection.
    fight.won = [&](json&, json&, FightRandom& random, Drops::Loot&) {
        won = true;
        spoils = drawSpoils(*rules_, attackerId, defenderId, defenderRecord, defenderState, random);
    };
    Answer answer = fights_->foeFight(attackerId, request, fight);
    // Recorded before the answer goes, so a records request right after it finds the fight.
    if (fought) recordFight(attackerId, defenderId, won, spoils, mapId);
    reply(connection, answer);
}

void PKFeature::buyPkFightCount(const ConnectionPtr& connection, const Request& request) {
    if (!rules_) return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    RoleSheet sheet;
    const int code = changeRole(*connection, sheet, true, [this](json& record, json& state) {
        // Comes first because it may change the record, and the limit, the price and the attempts
        // below must be judged on what it leaves.
        ctx_.battle.daily.apply(record, state, ctx_.clock());
        if (field(record, "level") < rules_->level) return eREC_NotEnoughLevel;
        const int64_t bought = RoleExtend::number(record, kBought);
        if (bought >= rules_->dailyBuys) return eREC_PKBuyLimitReached;
        // The gems are taken last, after the level and limit checks, so those refusals cost
        // nothing. The price grows with each purchase: at a base of 20 and two already bought, the
        // third costs 20 × 3 = 60.
        if (!Wallet::spendGems(record, rules_->price * (bought + 1), Wallet::now(ctx_)))
            return eREC_NotEnoughGem;
        RoleProgress::addCount(record, "pkNumber", 1);
        RoleExtend::set(record, kBought, bought + 1);
        return 0;
    });
    if (code) return reply(connection, Answer(request.seq).error(code));
    // The client counts its purchase itself; the true count comes with "enter" and fights.
    json merge = RoleMerge::between(sheet.before, sheet.record);
    // Sending the count as well would make the client count the purchase twice. An extend left
    // empty by this is removed, so the merge names only fields that changed.
    if (auto extend = merge.find("extend"); extend != merge.end() && extend->is_object()) {
        extend->erase(kBought);
        if (extend->empty()) merge.erase("extend");
    }
    reply(connection, Answer(request.seq)
                          .change("roleMerge", std::move(merge))
                          .event("Buy_PK_Count")
                          .event("Update_Role")
                          .event("Update_Main"));
}

void PKFeature::getPKRecord(const ConnectionPtr& connection, const Request& request) {
    const RoleRow own = requireRole(*connection);
    json records = StoredJson::object(own.state).value(kRecords, json::array());
    if (!records.is_array()) records = json::array();
    const int64_t now = ctx_.clock();
    // The time is put into the answer's copy and is not saved. It comes from the same clock as
    // dropTime, so the client can work out a record's age without trusting its own clock.
    for (auto& record : records)
        if (record.is_object()) record["currentTime"] = now;
    reply(connection,
          Answer(request.seq).change("pkRecords", std::move(records)).event("Get_PK_Record"));
}

}  // namespace mserver
