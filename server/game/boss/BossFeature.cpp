/*
 * Lets a role fight the elite bosses and buy more challenges for them. The constructor loads the
 * tables and connect finds the fight service; without either, a fight is refused with an error.
 * fightBoss only describes a fight, through one callback that takes the price and one that adds
 * the drops, and the fight service runs it. A purchase goes through changeRole with buy as the
 * step that checks and changes the role's JSON.
 */
#include "server/game/boss/BossFeature.h"

#include "server/ServerLog.h"
#include "server/game/DailyPurchases.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto field = StoredJson::integer;
// What the role bought on which server day: {"day", "count"}.
constexpr const char* kPurchases = "bossPurchases";

}  // namespace

BossFeature::BossFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    tables_ = BossTables::load(context.configDir, error);
    // A failed load does not stop the server: tables_ stays empty, and both requests test for that
    // before using it.
    if (!tables_)
        ServerLog::warn("the elite boss tables are unusable (" + error +
                        "); no elite boss can be fought or bought");
}

void BossFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("fightBoss", Needs::Role, this, &BossFeature::fightBoss);
    router.add("buyBossNumber", Needs::Role, this, &BossFeature::buyBossNumber);
}

void BossFeature::connect(GameFeatures& features) {
    // fights_ stays null when there is no FightFeature.
    if (auto* fight = features.find<FightFeature>()) fights_ = &fight->fights();
}

void BossFeature::fightBoss(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    // The full integer range is let through, so a number outside the table gets the error for an
    // unknown boss and not the one for a bad parameter.
    auto number = args.integer("number", INT64_MIN, INT64_MAX);
    if (!args.ok()) return reply(connection, Answer(request.seq).error(eREC_InvalidParameter));
    if (!tables_ || !fights_)
        return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    // Points into tables_, which is not changed after construction, so the callbacks below can
    // keep the pointer.
    const BossTables::Boss* boss = tables_->boss(*number);
    if (!boss) return reply(connection, Answer(request.seq).error(eREC_EliteBossUnknown));

    FightService::FoeFight fight;
    fight.enemies.push_back(
        FighterBuilder::fromMonster(boss->fighter, ctx_.battle.rules.numbers().boss));
    // Both conditions are tested before the count is lowered, so a refusal leaves the record as it
    // was. With a bossId of 4, boss 5 is open and boss 6 is locked.
    fight.pay = [boss](json& record, json&) {
        if (boss->number > field(record, "bossId") + 1) return eREC_EliteBossLocked;
        if (field(record, "bossChallengeNum") < 1) return eREC_BossChallengeUsedUp;
        RoleProgress::addCount(record, "bossChallengeNum", -1);
        return 0;
    };
    // Each entry is rolled on its own, so one win may bring several items or none. The loot is
    // summed per item, as two entries may name the same one.
    fight.won = [boss](json&, json& state, FightRandom& random, Drops::Loot& loot) {
        for (const auto& drop : boss->drops) {
            if (!random.chance(drop.chance)) continue;
            ToolsBag::add(state, drop.toolsId, drop.count);
            loot.tools[drop.toolsId] += drop.count;
        }
    };
    reply(connection, fights_->foeFight(connection->roleId, request, fight));
}

int BossFeature::buy(json& record, json& state) const {
    if (!tables_) return eREC_DictDataError;
    // One reading of the clock serves both the reset and the day number, so the two cannot fall on
    // different days.
    const int64_t now = ctx_.clock();
    // The day's counts are given back first, so a purchase adds to today's.
    ctx_.battle.daily.apply(record, state, now);
    const int64_t today = ctx_.battle.daily.day(now);
    const int64_t bought = DailyPurchases::today(state, kPurchases, today);
    // With a limit of 3, counts of 0, 1 and 2 pass and 3 is refused.
    if (bought >= tables_->dailyPurchases()) return eREC_BossBuyLimitReached;
    // Paying is the last step that can fail, so gems are not spent on a purchase refused for
    // another reason.
    if (!Wallet::spendGems(record, tables_->challengePrice(), Wallet::now(ctx_)))
        return eREC_NotEnoughGem;
    RoleProgress::addCount(record, "bossChallengeNum", 1);
    // Counted under today's number, which is what the limit check above reads at the next
    // purchase.
    DailyPurchases::add(state, kPurchases, today);
    return 0;
}

void BossFeature::buyBossNumber(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    Answer answer(request.seq);
    if (const int code = changeRole(*connection, sheet, true, [this](json& record, json& state) {
            return buy(record, state);
        })) {
        return reply(connection, answer.error(code));
    }
    // Built from the sheet before and after the change, so it also carries what the daily reset
    // altered.
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Buy_Boss_Number").event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

}  // namespace mserver
