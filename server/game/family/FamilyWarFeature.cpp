/*
 * Answers the city war's requests and fights the war itself, with no timer: each handler goes
 * through member(), which calls currentWar() and so fights a war that is due before anything else
 * is read. The stage is worked out from the clock on each request and is not stored.
 * Registrations, joined members, holders and salary marks live in FamilyWarStore; fight() turns
 * the registrations into entrants for FamilyWarBattle and saves the result. Handlers must
 * therefore read the war after member(), or they would see the previous one.
 */
#include "server/game/family/FamilyWarFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameFeatures.h"
#include "server/game/StoredJson.h"
#include "server/game/family/FamilyFeature.h"
#include "server/game/family/FamilyWarBattle.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

// Weekdays run from 1 for Monday to 7 for Sunday, so these are Tuesday and Friday.
bool isBattleDay(int weekday) {
    return weekday == 2 || weekday == 5;
}

}  // namespace

// Unusable salaries do not stop the feature from starting. salaries_ stays empty, the war is still
// fought, and only the pay request is refused.
FamilyWarFeature::FamilyWarFeature(const GameContext& context)
    : GameFeature(context),
      families_(context.storage.database()),
      wars_(context.storage.database()) {
    std::string error;
    salaries_ = loadSalaries(context, error);
    if (!salaries_) ServerLog::warn("the city war's salaries are unusable (" + error + ")");
}

void FamilyWarFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    using F = FamilyWarFeature;
    router.add("familyBattleInit", Needs::Role, this, &F::familyBattleInit);
    router.add("familyBattleApply", Needs::Role, this, &F::familyBattleApply);
    router.add("familyBattleJoin", Needs::Role, this, &F::familyBattleJoin);
    router.add("familyBattleGetPay", Needs::Role, this, &F::familyBattleGetPay);
    router.add("familyBattleGetDate", Needs::Role, this, &F::familyBattleGetDate);
}

// family_ may be null when the feature is not found, so its user checks it first.
void FamilyWarFeature::connect(GameFeatures& features) {
    family_ = features.find<FamilyFeature>();
}

// Reads one salary per city and builds both texts up front. One broken row rejects the whole
// table, so salaries_ holds either all the cities or nothing.
std::optional<std::array<FamilyWarFeature::Salary, FamilyWarFeature::kCities>>
FamilyWarFeature::loadSalaries(const GameContext& context, std::string& error) {
    auto table = StoredJson::file(context.configDir / "family_city.json");
    if (!table || !table->is_array() || table->size() != kCities) {
        error = "family_city.json is missing or not three cities";
        return std::nullopt;
    }
    std::array<Salary, kCities> out;
    for (size_t i = 0; i < kCities; ++i) {
        const json& row = (*table)[i];
        // Gives the number only when it lies between 0 and INT32_MAX. A row that is no object
        // fails here as well, because every lookup then yields nothing.
        const auto count = [&](const char* key) {
            auto value = row.is_object() ? StoredJson::findInteger(row, key) : std::nullopt;
            return value && *value >= 0 && *value <= INT32_MAX ? value : std::nullopt;
        };
        auto city = count("city"), tools = count("toolsId"), toolsCount = count("toolsCount");
        auto gems = count("gems"), gold = count("gold");
        // Rows must stand in city order, since the index of a row later serves as the index of the
        // city: row 0 has to name city 1.
        if (!city || *city != static_cast<int64_t>(i) + 1 || !tools || !toolsCount || !gems ||
            !gold) {
            error = "family_city.json: row " + std::to_string(i + 1) + " is broken";
            return std::nullopt;
        }
        // The client's reader and the award string name the same entries in the same order.
        std::vector<std::string> award, idCount;
        // Appends one entry to both lists, so they stay in step. Item 12 with count 3 becomes
        // "12|3" in idCount and the same text behind its type and a "#" in award. A count of 0
        // adds nothing.
        const auto add = [&](int type, int64_t id, int64_t n) {
            if (n <= 0) return;
            award.push_back(std::to_string(type) + "#" + std::to_string(id) + "|" +
                            std::to_string(n));
            idCount.push_back(std::to_string(id) + "|" + std::to_string(n));
        };
        add(GiftAward::Tools, *tools, *toolsCount);
        add(GiftAward::Special, GiftAward::kGems, *gems);
        add(GiftAward::Special, GiftAward::kGold, *gold);
        for (size_t k = 0; k < award.size(); ++k) {
            out[i].award += (k ? "," : "") + award[k];
            out[i].idCount += (k ? "," : "") + idCount[k];
        }
        // Parsing once at load lets familyBattleGetPay use the parsed award without checking it.
        // An empty award is allowed and means that the city pays nothing.
        if (!out[i].award.empty() && !GiftAward::parse(out[i].award)) {
            error =
                "family_city.json: the salary of city " + std::to_string(i + 1) + " is no award";
            return std::nullopt;
        }
    }
    return out;
}

// Returns 1 for Monday to 7 for Sunday. Day 0 gives (0 + 7 + 3) % 7 + 1 = 4, a Thursday. The added
// 7 keeps the result in range for negative days too: day -1 gives 3, a Wednesday.
int FamilyWarFeature::weekday(int64_t now) const {
    // Day 0 of the service's days, 1 January 1970, was a Thursday.
    const int64_t day = ctx_.battle.daily.day(now);
    return static_cast<int>(((day % 7 + 7 + 3) % 7) + 1);
}

// Mondays and Thursdays are for registration the whole day. Results is what remains: Wednesday,
// Saturday, Sunday and the battle days from 21:00 on.
FamilyWarFeature::Stage FamilyWarFeature::stageAt(int64_t now) const {
    const int wd = weekday(now);
    const int64_t hour = ctx_.battle.daily.secondOfDay(now) / kHour;
    if (wd == 1 || wd == 4) return Stage::Registration;
    if (isBattleDay(wd) && hour < kBattleHour) return Stage::Joining;
    if (isBattleDay(wd) && hour == kBattleHour) return Stage::Battle;
    return Stage::Results;
}

// Walks back day by day from today until a battle hour is not in the future. On a Monday it stops
// three days back, on Friday at 20:00. On a Tuesday at 19:00 today's battle is still to come, so
// it goes on to the Friday four days back.
int64_t FamilyWarFeature::lastBattleAt(int64_t now) const {
    const int64_t dayStart = now - ctx_.battle.daily.secondOfDay(now);
    const int today = weekday(now);
    for (int back = 0; back < 7; ++back) {
        const int wd = ((today - 1 - back) % 7 + 7) % 7 + 1;
        const int64_t at = dayStart - back * kDay + kBattleHour * kHour;
        if (isBattleDay(wd) && at <= now) return at;
    }
    return 0;
}

// Common entry of all the handlers. It sends the refusal itself, so a caller that gets nothing
// must return without a second reply. A refused request does not set off a due war.
std::optional<FamilyStore::Membership> FamilyWarFeature::member(const ConnectionPtr& connection,
                                                                const Request& request,
                                                                const RoleRow& role, bool argsOk) {
    int refusal = 0;
    std::optional<FamilyStore::Membership> membership;
    if (!argsOk)
        refusal = eREC_InvalidParameter;
    else if (!(membership = families_.membershipOf(role.roleId)))
        refusal = eREC_FamilyNoRight;
    if (refusal) {
        reply(connection, Answer(request.seq).error(refusal));
        return std::nullopt;
    }
    currentWar(role.serverId);
    // The war just fought may have changed the role's salary mark.
    return families_.membershipOf(role.roleId);
}

// The stored foughtAt is compared with the latest battle hour, so later requests find the two
// equal and do not fight again. If several battle hours passed without a request, one war is
// fought, under the time of the latest.
FamilyWarStore::War FamilyWarFeature::currentWar(int serverId) {
    const int64_t battleAt = lastBattleAt(ctx_.clock());
    FamilyWarStore::War war = wars_.war(serverId);
    if (battleAt > war.foughtAt) war = fight(serverId, battleAt);
    return war;
}

// Starts from the stored war, so that holders carry over, and replaces its entrants and matches.
// foughtAt becomes the scheduled battle hour, not the moment of the request that set the war off;
// the salary check relies on that.
FamilyWarStore::War FamilyWarFeature::fight(int serverId, int64_t battleAt) {
    Database::Transaction tx(ctx_.storage.database());
    FamilyWarStore::War war = wars_.war(serverId);
    war.foughtAt = battleAt;
    std::array<std::vector<FamilyWarBattle::Entrant>, kCities> entrants;
    for (auto& city : war.entrants) city = json::array();
    for (const auto& r : wars_.registered(serverId)) {
        // registered() returns only cities 1 to 3, so the index stays within 0 to 2.
        const size_t c = static_cast<size_t>(r.city - 1);
        war.entrants[c].push_back({{"familyId", r.familyId}, {"name", r.name}});
        FamilyWarBattle::Entrant entrant{r.familyId, r.name, {}};
        for (int64_t roleId : r.actors) {
            // Who left the family since joining fights for it no more.
            auto membership = families_.membershipOf(roleId);
            auto row = membership && membership->familyId == r.familyId
                           ? ctx_.storage.findRoleById(roleId)
                           : std::nullopt;
            // A member who is skipped does not remove the family. It stays in the list the client
            // sees, and if nobody is left FamilyWarBattle passes over it.
            if (!row) continue;
            const json record = StoredJson::object(row->record);
            const json state = StoredJson::object(row->state);
            entrant.members.push_back(
                {roleId, FighterBuilder::fromRole(record, state, ctx_.battle.rules)});
        }
        entrants[c].push_back(std::move(entrant));
    }
    for (size_t c = 0; c < kCities; ++c) {
        // The city number stays below 31, so each pair of battle time and city has its own seed. A
        // battleAt of 1000 gives 31001, 31002 and 31003 before the XOR, and 1001 starts at 31032.
        const uint64_t seed = ctx_.fightSeed ^ (static_cast<uint64_t>(battleAt) * 31 + c + 1);
        auto outcome = FamilyWarBattle(ctx_.battle.rules, seed).fight(entrants[c]);
        // A city nobody entered stays with its holder.
        if (outcome.holder) war.holders[c] = outcome.holder;
        war.matches[c] = std::move(outcome.matches);
    }
    // Saving also clears the registrations and the salary marks, so it has to come after
    // registered() has been read. The commit puts the result and the clearing in place together.
    wars_.saveWar(serverId, war);
    tx.commit();
    return war;
}

// Finds the family's entry for the coming war, or nothing if it has not registered. Once a war is
// fought the entries are cleared and the family may register again.
std::optional<FamilyWarStore::Registered> FamilyWarFeature::registration(int serverId,
                                                                         int64_t familyId) {
    for (auto& r : wars_.registered(serverId))
        if (r.familyId == familyId) return std::move(r);
    return std::nullopt;
}

void FamilyWarFeature::familyBattleInit(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    // The membership itself is not needed here. The call refuses roles without a family and brings
    // the war up to date for the read below.
    if (!member(connection, request, role, true)) return;
    const int64_t now = ctx_.clock();
    const FamilyWarStore::War war = wars_.war(role.serverId);
    json holders = json::array();
    // A city without a holder has id 0 and goes out as familyId 0 with an empty name, so the list
    // keeps one entry per city in city order.
    for (int64_t id : war.holders) {
        auto family = id ? families_.family(id) : std::nullopt;
        // A family dissolved since holds nothing.
        holders.push_back({{"familyId", family ? id : 0}, {"name", family ? family->name : ""}});
    }
    // Until the battle the registrations so far; from it on, those the war was fought with.
    json joiners = war.entrants;
    const Stage stage = stageAt(now);
    // In these two stages war.entrants still belongs to the previous war. From the battle hour on,
    // member() has fought the new one, which emptied the registrations.
    if (stage == Stage::Registration || stage == Stage::Joining) {
        for (auto& city : joiners) city = json::array();
        for (const auto& r : wars_.registered(role.serverId))
            joiners[static_cast<size_t>(r.city - 1)].push_back(
                {{"familyId", r.familyId}, {"name", r.name}});
    }
    Answer answer(request.seq);
    // The tab reads the family's city, its joined members and the salary mark when it draws.
    if (family_) family_->addOwnFamily(role.roleId, answer);
    answer.change("familyBattle",
                  {{"serverTime", now}, {"holders", std::move(holders)}, {"joiners", joiners}});
    reply(connection, answer.event("Family_Battle_Init"));
}

void FamilyWarFeature::familyBattleApply(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto city = args.integer("city", 1, kCities);
    RoleRow role = requireRole(*connection);
    // Bad arguments are refused inside member(), so city holds a value from 1 to 3 wherever it is
    // read below.
    auto membership = member(connection, request, role, args.ok());
    if (!membership) return;
    // The first check that fails decides the answer. A family that has registered cannot change
    // its city before the war is fought.
    int refusal = 0;
    if (stageAt(ctx_.clock()) != Stage::Registration)
        refusal = eREC_FamilyWarWrongStage;
    else if (membership->job != FamilyStore::Chairman &&
             membership->job != FamilyStore::ViceChairman)
        refusal = eREC_FamilyNoRight;
    else if (registration(role.serverId, membership->familyId))
        refusal = eREC_FamilyWarRegistered;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    wars_.registerFor(membership->familyId, static_cast<int>(*city));
    reply(connection, answer.event("Family_Battle_Apply"));
}

void FamilyWarFeature::familyBattleJoin(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    auto membership = member(connection, request, role, true);
    if (!membership) return;
    // The list is read after member(), so it belongs to the coming war. The duplicate check below
    // keeps a role from being fielded twice.
    auto registered = registration(role.serverId, membership->familyId);
    int refusal = 0;
    if (stageAt(ctx_.clock()) != Stage::Joining)
        refusal = eREC_FamilyWarWrongStage;
    else if (!registered)
        refusal = eREC_FamilyWarNotRegistered;
    else if (std::count(registered->actors.begin(), registered->actors.end(), role.roleId))
        refusal = eREC_FamilyWarJoined;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    // Appending matters: the order of this list is the order in which the members fight.
    // setActors() stores the whole list, so the earlier ids have to be in it.
    registered->actors.push_back(role.roleId);
    wars_.setActors(registered->familyId, registered->actors);
    reply(connection, answer.event("Family_Battle_Join"));
}

void FamilyWarFeature::familyBattleGetPay(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    auto membership = member(connection, request, role, true);
    if (!membership) return;
    const FamilyWarStore::War war = wars_.war(role.serverId);
    // A family may hold several cities, but find() stops at the lowest one, and only that one
    // pays.
    const auto held = std::find(war.holders.begin(), war.holders.end(), membership->familyId);
    // joinedAt() is when the role entered the family, not when it joined the war. Entering at
    // 19:59:59 on the battle day still counts, at 20:00:00 it does not. Members who did not fight
    // are paid too.
    int refusal = 0;
    if (!salaries_)
        refusal = eREC_DictNotFound;
    else if (stageAt(ctx_.clock()) != Stage::Results)
        refusal = eREC_FamilyWarWrongStage;
    else if (held == war.holders.end() || wars_.joinedAt(role.roleId) >= war.foughtAt)
        refusal = eREC_FamilyNoRight;
    else if (membership->warPay != 0)
        refusal = eREC_FamilyWarPaid;
    if (refusal) {
        reply(connection, Answer(request.seq).error(refusal));
        return;
    }
    // The first city held, as the tab shows it.
    const Salary& salary = (*salaries_)[static_cast<size_t>(held - war.holders.begin())];
    RoleSheet sheet;
    // The mark is set only after the credit succeeded. A failed credit returns its code first, so
    // the role stays unpaid and may ask again. A city with an empty award still sets the mark.
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        if (!salary.award.empty()) {
            GiftAward::Credited credited;
            auto award = GiftAward::parse(salary.award);
            auto error = award->credit(
                record, state, [] { return int64_t{0}; }, [] { return int64_t{0}; }, credited);
            if (error) return *error;
        }
        wars_.setPaid(sheet.row.roleId);
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // The client credits its own store from the award, so no role or bag change goes out.
    answer.change("achieveAward", salary.idCount);
    reply(connection, answer.event("Family_Battle_Get_Pay"));
}

void FamilyWarFeature::familyBattleGetDate(const ConnectionPtr& connection,
                                           const Request& request) {
    RoleRow role = requireRole(*connection);
    if (!member(connection, request, role, true)) return;
    Answer answer(request.seq);
    // Sends the match lists of all three cities, with every duel, as the last war stored them.
    // They stay the same until the next war replaces them.
    answer.change("familyBattleMatches", wars_.war(role.serverId).matches);
    reply(connection, answer.event("Family_Battle_Get_Date"));
}

}  // namespace mserver
