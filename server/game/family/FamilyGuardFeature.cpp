/*
 * Runs the fights of a family against its shared bosses. A valid request first passes own(), which
 * needs the tables, the family and its level, and brings the weekly and daily counters up to date
 * before it reads them. startFamilyBoss then simulates a fight and stores its outcome and pay in
 * one transaction, while buyFamilyBatTimes and getFamilyBossBox do their writes inside changeRole.
 * Boss progress and the chest belong to the family's row, challenges and claims to the member's.
 * connect has to come before the requests, as it supplies the fight and family features.
 */
#include "server/game/family/FamilyGuardFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameFeatures.h"
#include "server/game/StoredJson.h"
#include "server/game/family/FamilyFeature.h"
#include "server/game/fight/BattleRecordWriter.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/fight/FightSimulator.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

FamilyGuardFeature::FamilyGuardFeature(const GameContext& context)
    : GameFeature(context), families_(context.storage.database()) {
    std::string error;
    // Unusable tables do not stop the server: tables_ stays empty and own() then answers
    // eREC_DictNotFound.
    tables_ = FamilyGuardTables::load(context.configDir, error);
    if (!tables_) ServerLog::warn("the family guard is unusable (" + error + "); it is off");
}

void FamilyGuardFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    using F = FamilyGuardFeature;
    router.add("startFamilyBoss", Needs::Role, this, &F::startFamilyBoss);
    router.add("buyFamilyBatTimes", Needs::Role, this, &F::buyFamilyBatTimes);
    router.add("getFamilyBossBox", Needs::Role, this, &F::getFamilyBossBox);
}

void FamilyGuardFeature::connect(GameFeatures& features) {
    // Both pointers may stay null. own() refuses without family_, and startFamilyBoss also refuses
    // without fights_.
    if (auto* fight = features.find<FightFeature>()) fights_ = &fight->fights();
    family_ = features.find<FamilyFeature>();
    // The listener captures this object, so it has to live as long as the family feature may call
    // it.
    if (family_)
        family_->setOpenListener(
            [this](int64_t familyId, int64_t roleId) { catchUp(familyId, roleId); });
}

void FamilyGuardFeature::roleEntered(RoleRow& role, bool /*away*/) {
    if (auto membership = families_.membershipOf(role.roleId))
        catchUp(membership->familyId, role.roleId);
}

// The shift by three puts the week's start on Monday: day 3, a Sunday, gives 6 / 7 = 0, and day 4
// gives 7 / 7 = 1. Division truncates towards zero, so negative values are first lowered by 6: day
// -4 gives (-1 - 6) / 7 = -1, not 0.
int64_t FamilyGuardFeature::weekOf(int64_t day) {
    // Day 0 of the epoch was a Thursday.
    const int64_t shifted = day + 3;
    return shifted >= 0 ? shifted / 7 : (shifted - 6) / 7;
}

// The first member to come by in a new week resets the bosses for the whole family; the daily part
// concerns this role alone. Repeated calls on the same day write nothing, so this may run before
// each use. Unused challenges do not add up, as the daily count is set and not increased.
void FamilyGuardFeature::catchUp(int64_t familyId, int64_t roleId) {
    const int64_t day = ctx_.battle.daily.day(ctx_.clock());
    const int64_t week = weekOf(day);
    if (families_.guardWeek(familyId) != week) families_.startGuardWeek(familyId, week);
    if (families_.guardDay(roleId) != day)
        families_.giveGuardChallenges(roleId, day, kDailyChallenges);
}

// Fills out completely on 0; after a refusal its fields must not be relied on.
int FamilyGuardFeature::own(int64_t roleId, Own& out) {
    if (!tables_ || !family_) return eREC_DictNotFound;
    auto membership = families_.membershipOf(roleId);
    if (!membership) return eREC_FamilyGuardNoFamily;
    catchUp(membership->familyId, roleId);
    // Read again, because catchUp may just have changed the challenges, the purchases and the
    // claim. The family is read after it for the same reason.
    membership = families_.membershipOf(roleId);
    auto family = membership ? families_.family(membership->familyId) : std::nullopt;
    if (!family) return eREC_FamilyGuardNoFamily;
    // Points into tables_, which is not changed after the constructor.
    out.level = tables_->level(family->level);
    if (!out.level) return eREC_DictNotFound;
    out.membership = *membership;
    out.family = *family;
    return 0;
}

void FamilyGuardFeature::startFamilyBoss(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto position = args.integer("position", 1, FamilyGuardTables::kBosses);
    const int64_t roleId = connection->roleId;
    Answer answer(request.seq);
    Own o;
    // The position is dereferenced below only when the arguments were good, as a refusal is set
    // otherwise.
    int refusal = args.ok() ? own(roleId, o) : eREC_InvalidParameter;
    // After the fifth kill guardBoss stays at 5, so the open chest is what ends the fights of the
    // week.
    if (!refusal && (o.family.guardBox == 1 || *position != o.family.guardBoss))
        refusal = eREC_FamilyGuardNotCurrent;
    else if (!refusal && o.membership.guardLeft < 1)
        refusal = eREC_FamilyGuardNoChallenge;
    // The challenge is sent once and forgotten, so one that comes while the last record is
    // replayed is refused, not dropped, and spends nothing.
    else if (!refusal && (!fights_ || !fights_->admits(roleId)))
        refusal = eREC_BossFightTooSoon;
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }

    const FamilyGuardTables::Boss& boss = o.level->bosses[static_cast<size_t>(*position - 1)];
    const BattleRules& rules = fights_->rules();
    Fighter foe = FighterBuilder::fromMonster(boss.fighter, rules.numbers().boss);
    const int64_t full = boss.fighter.hp;
    // A stored 0 means an untouched boss and gives full HP. The min covers stored HP above the
    // table's figure: 900 left of a boss that now has 700 starts at 700.
    foe.hp = o.family.guardBlood > 0 ? std::min(o.family.guardBlood, full) : full;
    // The boss yields no experience or gold; the pay is the contribution booked below.
    foe.exp = foe.gold = 0;
    const RoleRow role = requireRole(*connection);
    const Fighter self = FighterBuilder::fromRole(StoredJson::object(role.record),
                                                  StoredJson::object(role.state), rules);
    const FightRecord record = FightSimulator(rules, fights_->nextSeed()).run({self}, {foe});
    const bool killed = record.winTeam == 0;
    // The HP left is taken from the record's fighter of team 1, the boss's side; the starting HP
    // stands in if the record has none.
    int64_t left = foe.hp;
    for (const auto& fighter : record.fighters)
        if (fighter.team == 1) left = fighter.hpLeft;

    // Progress, the spent challenge and the gains go together, so that no challenge is spent
    // without its pay. The fight is simulated before the transaction opens.
    Database::Transaction tx(ctx_.storage.database());
    const int64_t familyId = o.family.familyId;
    // A surviving boss is stored with at least 1 HP, since 0 would bring it back at full HP.
    // Killing boss 2 stores boss 3 with 0, that is untouched; killing boss 5 keeps the 5 and opens
    // the chest.
    if (!killed)
        families_.setGuard(familyId, *position, std::max<int64_t>(left, 1), 0);
    else if (*position == FamilyGuardTables::kBosses)
        families_.setGuard(familyId, *position, 0, 1);
    else
        families_.setGuard(familyId, *position + 1, 0, 0);
    families_.setGuardCounters(roleId, o.membership.guardLeft - 1, o.membership.guardBought);
    // With a level contribution of 30, a challenge pays 30 and the killing one 60.
    families_.addGuardGains(familyId, roleId, o.level->contribution * (killed ? 2 : 1));
    tx.commit();
    // Comes after the commit, so a failed write does not hold up the role's next fight.
    fights_->paced(roleId, record.replayTicks());

    answer.change("battle", BattleRecordWriter::write(record, {false, 0, 0, nullptr}));
    family_->addOwnFamily(roleId, answer);
    reply(connection, answer.event("Start_Battle"));
}

void FamilyGuardFeature::buyFamilyBatTimes(const ConnectionPtr& connection,
                                           const Request& request) {
    Own o;
    int refusal = own(connection->roleId, o);
    // Counts the purchase about to be made: after two today the argument is 3. After a refusal the
    // count is that of an empty membership, but the price is then not used.
    const auto price = Wallet::cost(kPriceStep, o.membership.guardBought + 1);
    RoleSheet sheet;
    if (!refusal)
        refusal = changeRole(*connection, sheet, true, [&](json& record, json&) {
            // A price that cannot be computed is refused like a lack of gems. The counters are
            // written after the gems are taken, so this refusal leaves them alone.
            if (!price || !Wallet::spendGems(record, *price, Wallet::now(ctx_)))
                return eREC_NotEnoughGem;
            families_.setGuardCounters(connection->roleId, o.membership.guardLeft + 1,
                                       o.membership.guardBought + 1);
            return 0;
        });
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    answer.change("roleMerge", Wallet::spent(sheet.record));
    family_->addOwnFamily(connection->roleId, answer);
    reply(connection, answer.event("Buy_Bat_Times"));
}

void FamilyGuardFeature::getFamilyBossBox(const ConnectionPtr& connection, const Request& request) {
    Own o;
    int refusal = own(connection->roleId, o);
    if (!refusal && o.family.guardBox != 1)
        refusal = eREC_FamilyGuardChestClosed;
    else if (!refusal && o.membership.guardGift == 1)
        refusal = eREC_FamilyGuardChestClaimed;
    RoleSheet sheet;
    GiftAward::Credited credited;
    Storage& storage = ctx_.storage;
    if (!refusal)
        refusal = changeRole(*connection, sheet, true, [&](json& record, json& state) {
            // The tools come first: an error in crediting them returns before the claim is marked,
            // and the member may try again. A chest without tools pays just its contribution.
            if (o.level->tools)
                if (auto error = o.level->tools->credit(
                        record, state, [&] { return storage.nextEquipServerId(); },
                        [&] { return storage.nextSoulServerId(); }, credited))
                    return *error;
            families_.setGuardGift(connection->roleId);
            // The chest's contribution goes to the member alone, while a fight's pay also raises
            // the family's experience.
            families_.setContribution(connection->roleId,
                                      o.membership.contribution + o.level->chestContribution);
            return 0;
        });
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    GiftAward::addChanges(credited, sheet.record, sheet.state, answer);
    answer.change("familyContribute", o.membership.contribution + o.level->chestContribution);
    family_->addOwnFamily(connection->roleId, answer);
    answer.event("Get_Family_Boss_Box");
    GiftAward::addEvents(credited, answer);
    reply(connection, answer);
}

}  // namespace mserver
