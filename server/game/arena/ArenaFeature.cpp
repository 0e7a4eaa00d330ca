/*
 * Runs the arena of one game server: it draws opponents for a role, sells further challenges,
 * starts fights for a rank and swaps the two ranks after a win. Opponents offered to a role are
 * remembered in offered_ from the list request until the session leaves, so that a purchase can
 * send them again. Daily counts are settled through settleDay before they are used. connect has to
 * run before a fight can start, since it fetches the fight service.
 */
#include "server/game/arena/ArenaFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/DailyPurchases.h"
#include "server/game/DailyReset.h"
#include "server/game/GameConfig.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/mail/MailFeature.h"
#include "server/game/role/RoleFactory.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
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
// What the role bought on which server day: {"day", "count"}.
constexpr const char* kPurchases = "arenaPurchases";

}  // namespace

// Neither missing reward bands nor missing gladiators stop the service; each leaves a warning.
// Without bands a win pays no stones, and without gladiators nothing is seeded into the ladder
// here.
ArenaFeature::ArenaFeature(const GameContext& context)
    : GameFeature(context),
      ladder_(context.storage, context.info.serverId),
      random_(context.fightSeed ^ 0x6172656e61ULL) {
    std::string error;
    if (auto table = StoredJson::file(context.configDir / "arena_rewards.json"))
        bands_ = mshared::ArenaBands::fromJson(*table, error);
    else
        error = "arena_rewards.json is missing";
    if (!bands_)
        ServerLog::warn("the arena reward bands are unusable (" + error +
                        "); arena wins credit no 黑铁矿石");
    std::string why;
    if (auto gladiators = ArenaLadder::load(context.configDir, why)) {
        ladder_.seed(*gladiators, context.config, context.config.equipment(), context.clock());
    } else {
        ServerLog::warn("no arena gladiators (" + why + ")");
    }
}

void ArenaFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getArenaList", Needs::Role, this, &ArenaFeature::getArenaList);
    router.add("setArenaBattle", Needs::Role, this, &ArenaFeature::setArenaBattle);
    router.add("buyArenaChallenge", Needs::Role, this, &ArenaFeature::buyArenaChallenge);
}

// Either feature may be absent, which leaves its pointer null. setArenaBattle refuses to fight
// without the first and skips the mail steps without the second.
void ArenaFeature::connect(GameFeatures& features) {
    if (auto* fight = features.find<FightFeature>()) fights_ = &fight->fights();
    mail_ = features.find<MailFeature>();
}

// The row is saved only when settling changed the record, so most of the work on entering costs no
// write on a day already settled.
void ArenaFeature::roleEntered(RoleRow& role, bool /*away*/) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    const json before = record;
    settleDay(record, state);
    if (record == before) return;
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
}

void ArenaFeature::sessionLeft(const Connection& connection) {
    offered_.erase(connection.roleId);
}

// Applies the daily reset and then works out the purchases left from the VIP level and today's
// count. The value is derived anew and not counted down, so repeated calls on one day agree and a
// higher VIP level counts at once. At VIP 2 with one purchase made, kArenaChallengeBuys + 1 are
// left.
void ArenaFeature::settleDay(json& record, json& state) const {
    const int64_t now = ctx_.clock();
    ctx_.battle.daily.apply(record, state, now);
    const int64_t today = ctx_.battle.daily.day(now);
    const int64_t bought = DailyPurchases::today(state, kPurchases, today);
    const int64_t allowed =
        RoleFactory::kArenaChallengeBuys + std::max<int64_t>(0, field(record, "vip"));
    record["challengeBuy"] = std::max<int64_t>(0, allowed - bought);
}

// Picks ranks first and turns them into role ids last. The result may be shorter than kOpponents,
// because ranks without a holder are skipped.
std::vector<int64_t> ArenaFeature::drawOpponents(int64_t roleId, int64_t ownRank) {
    const int64_t lowest = ctx_.storage.lowestArenaRank(ctx_.info.serverId);
    // A role without a valid rank is treated as standing just below the ladder: with 50 as the
    // lowest rank it draws as rank 51.
    if (ownRank < 1 || ownRank > lowest) ownRank = lowest + 1;
    std::vector<int64_t> ranks;
    if (ownRank <= kOpponents + 1) {
        // The top of the ladder has too few roles above it: its neighbours stand in.
        for (int64_t r = 1; r <= std::min<int64_t>(lowest, kOpponents + 1); ++r)
            if (r != ownRank) ranks.push_back(r);
    } else {
        // A spread over the ranks above, wider the further down the ladder.
        const int64_t span = std::max<int64_t>(2 * kOpponents, ownRank / 5);
        // Where a fifth of the rank is the larger span, rank 1000 draws from 800 to 999. The lower
        // end never goes above the top of the ladder, rank 1.
        const int64_t from = std::max<int64_t>(1, ownRank - span);
        const int64_t to = ownRank - 1;
        const int64_t width = to - from + 1;
        if (width <= kOpponents) {
            for (int64_t r = from; r <= to; ++r) ranks.push_back(r);
        } else {
            // Floyd's draw of kOpponents distinct ranks.
            for (int64_t j = width - kOpponents; j < width; ++j) {
                const int64_t t = std::uniform_int_distribution<int64_t>(0, j)(random_) + from;
                // When t is already drawn, j itself is taken, which no earlier round could reach.
                // Each round therefore adds a new rank: if 4 comes up again in the round for j =
                // 8, offset 8 goes in.
                ranks.push_back(std::find(ranks.begin(), ranks.end(), t) == ranks.end() ? t
                                                                                        : j + from);
            }
        }
    }
    std::sort(ranks.begin(), ranks.end());
    std::vector<int64_t> roleIds;
    for (int64_t rank : ranks) {
        if (roleIds.size() >= static_cast<size_t>(kOpponents)) break;
        auto holder = ladder_.holder(rank);
        if (holder && holder->roleId != roleId) roleIds.push_back(holder->roleId);
    }
    return roleIds;
}

// Reads the roles again, so a list offered earlier is shown with current ranks and levels. Ids
// that are no longer found or belong to another game server drop out.
json ArenaFeature::gladiators(const std::vector<int64_t>& roleIds) const {
    std::vector<RoleRow> rows;
    for (int64_t id : roleIds) {
        auto row = ctx_.storage.findRoleById(id);
        if (row && row->serverId == ctx_.info.serverId) rows.push_back(std::move(*row));
    }
    // Best first, as the ranks stand now.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RoleRow& a, const RoleRow& b) { return a.arenaRank < b.arenaRank; });
    json list = json::array();
    for (const RoleRow& row : rows) {
        const json record = StoredJson::object(row.record);
        list.push_back({{"ranking", row.arenaRank},
                        {"roleId", row.roleId},
                        {"name", row.name},
                        {"level", row.level},
                        {"occupation", field(record, "occupation")},
                        {"sex", field(record, "sex")},
                        {"power", row.power},
                        {"exp", field(record, "exp")}});
    }
    return list;
}

void ArenaFeature::answerList(const ConnectionPtr& connection, Answer answer,
                              const RoleSheet& sheet, const std::vector<int64_t>& opponents) {
    json merge = RoleMerge::between(sheet.before, sheet.record);
    // Worked out before merge is moved into the answer, since its content cannot be relied on
    // afterwards.
    const bool changed = !merge.empty();
    if (changed) answer.change("roleMerge", std::move(merge));
    answer.change("gladiators", gladiators(opponents));
    if (changed) answer.event("Update_Role").event("Update_Main");
    reply(connection, answer.event("Arena_List"));
}

void ArenaFeature::getArenaList(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    changeRole(*connection, sheet, true, [this](json& record, json& state) {
        settleDay(record, state);
        return 0;
    });
    auto& offered = offered_[connection->roleId];
    // Ids are kept and not ranks, so the same opponents can be shown again after their ranks have
    // moved.
    offered = drawOpponents(connection->roleId, sheet.row.arenaRank);
    answerList(connection, Answer(request.seq), sheet, offered);
}

// The limit is checked before the gems are spent, so a role with no purchases left pays nothing.
int ArenaFeature::buy(json& record, json& state) const {
    settleDay(record, state);
    if (field(record, "challengeBuy") < 1) return eREC_ArenaBuyLimitReached;
    if (!Wallet::spendGems(record, kChallengePrice, Wallet::now(ctx_))) return eREC_NotEnoughGem;
    DailyPurchases::add(state, kPurchases, ctx_.battle.daily.day(ctx_.clock()));
    RoleProgress::addCount(record, "challengeNumber", 1);
    // Settling again lowers challengeBuy by the purchase just counted; without it the answer would
    // still show the old number.
    settleDay(record, state);
    return 0;
}

void ArenaFeature::buyArenaChallenge(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    if (const int code = changeRole(*connection, sheet, true, [this](json& record, json& state) {
            return buy(record, state);
        })) {
        return reply(connection, Answer(request.seq).error(code));
    }
    // An open arena screen follows the count only on its list event: the session's
    // opponents go out again with it.
    auto found = offered_.find(connection->roleId);
    // A session that has not asked for the list yet gets an empty one.
    answerList(connection, Answer(request.seq), sheet,
               found == offered_.end() ? std::vector<int64_t>() : found->second);
}

// Every refusal up to the fight comes before pay is handed over, so a bad, empty or own rank costs
// no challenge.
void ArenaFeature::setArenaBattle(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto ranking = args.integer("ranking", 1, INT32_MAX);
    if (!args.ok()) return reply(connection, Answer(request.seq).error(eREC_InvalidParameter));
    if (!fights_) return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    auto target = ladder_.holder(*ranking);
    if (!target) return reply(connection, Answer(request.seq).error(eREC_ArenaRankUnknown));
    if (target->roleId == connection->roleId)
        return reply(connection, Answer(request.seq).error(eREC_ArenaOwnRank));

    const int64_t rank = *ranking;
    const int64_t opponentId = target->roleId;
    // Looked up by the rank fought for, before any swap.
    const int stones = bands_ ? bands_->of(rank).stones : 0;
    std::optional<RoleRow> beaten;  // the loser whose rank moved

    FightService::FoeFight fight;
    // The opponent is built from its stored record and state, so it need not be online.
    fight.enemies.push_back(FighterBuilder::fromRole(
        StoredJson::object(target->record), StoredJson::object(target->state), ctx_.battle.rules));
    // Settles the day first, so the check sees today's number of challenges. A refusal leaves
    // before the count is lowered.
    fight.pay = [this](json& record, json& state) {
        settleDay(record, state);
        if (field(record, "challengeNumber") < 1) return eREC_ArenaChallengeUsedUp;
        RoleProgress::addCount(record, "challengeNumber", -1);
        return 0;
    };
    const bool takesPieces = mail_ && !ladder_.isGladiator(opponentId);
    // The callback writes to beaten by reference, so fight must not be used after this method
    // returns.
    fight.won = [this, rank, opponentId, stones, takesPieces, winnerId = connection->roleId,
                 &beaten](json& record, json& state, FightRandom& random, Drops::Loot& loot) {
        // A piece of the loser's may go into a revenge pair of mails.
        if (takesPieces) mail_->arenaWin(winnerId, record, opponentId, random);
        // The stones go into the bag and, in the same number, into the loot, so that both agree.
        if (stones > 0) {
            ToolsBag::add(state, kStrengthenStone, stones);
            loot.tools[kStrengthenStone] += stones;
        }
        const int64_t own = field(record, "arenaRanking");
        // A role that already stands at or above the rank keeps its own: rank 5 beating rank 9
        // moves nobody. A value below 1 means unranked and goes on to the swap.
        if (own >= 1 && own <= rank) return;
        // Both ranks move in the fight's own transaction.
        auto loser = ctx_.storage.findRoleById(opponentId);
        // The loser is read again because its rank may have moved since the request looked it up.
        // In that case the ranks stay, while the stones above remain credited.
        if (!loser || loser->arenaRank != rank) return;
        json loserRecord = StoredJson::object(loser->record);
        // When rank 9 beats rank 4, the loser gets 9. An unranked winner has no rank to give, so
        // the loser goes below the ladder's end, to 51 when the lowest is 50.
        const int64_t given = own >= 1 ? own : ctx_.storage.lowestArenaRank(ctx_.info.serverId) + 1;
        loserRecord["arenaRanking"] = given;
        // The loser's rank stands in the row and in its record, and both have to change together.
        loser->arenaRank = given;
        loser->record = loserRecord.dump();
        ctx_.storage.saveRole(*loser);
        record["arenaRanking"] = rank;
        // Set only after a swap, so the code after the fight tells the loser just when its rank
        // moved.
        beaten = std::move(loser);
    };
    reply(connection, fights_->foeFight(connection->roleId, request, fight));
    if (mail_) mail_->tellPending();
    if (!beaten) return;
    // A loser who is offline gets no message; the new rank is already stored with the role.
    if (auto online = ctx_.sessions.connectionOf(beaten->userId, beaten->roleId)) {
        Answer push(0);
        push.change("roleMerge", {{"arenaRanking", beaten->arenaRank}});
        reply(online, push.event("Update_Role").event("Update_Main"));
    }
}

}  // namespace mserver
