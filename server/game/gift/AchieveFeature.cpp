/*
 * Shows each role its next achievement per type, pays out the ones it claims and keeps a badge
 * flag telling whether something can be claimed. Thresholds and awards come from the table,
 * progress from the role's record and state. One test of progress serves the list, the badge and
 * the claim, so the three agree on what is reached. Login days are counted before the badge is
 * worked out, because the badge depends on them. If the table cannot be loaded, the list stays
 * empty and claims are refused with an error code.
 */
#include "server/game/gift/AchieveFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/DailyReset.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightFeature.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr const char* kClaimed = "achieveClaimed";
// {"day": the last service day the role entered on, "count": the days counted}.
constexpr const char* kDays = "achieveDays";

// The numbers are the type column of the table, counting on from Vip = 1 to MapBoss = 7, and they
// also go to the client as achieveType. Inserting or moving a name would shift the meaning of the
// rows.
enum Type { Vip = 1, Level, Power, Tripod, Arena, Login, MapBoss };
enum State { Unreached = 0, CanGet = 1, Claimed = 2 };

// A missing list, or one that is not an array, counts as nothing claimed.
bool claimed(const json& state, int id) {
    auto list = state.find(kClaimed);
    return list != state.end() && list->is_array() &&
           std::find(list->begin(), list->end(), json(id)) != list->end();
}

}  // namespace

AchieveFeature::AchieveFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    // A failed load does not stop the server. The table stays empty, and the methods that need it
    // test for that first.
    table_ = AchieveTable::load(context.configDir, error);
    if (!table_)
        ServerLog::warn("the achievement table is unusable (" + error + "); no achievements");
}

void AchieveFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getFinishAwardState", Needs::Role, this, &AchieveFeature::getFinishAwardState);
    router.add("getFinishAward", Needs::Role, this, &AchieveFeature::getFinishAward);
}

// The hook keeps a pointer to this feature, so the feature has to live as long as fights may call
// it. With no fight feature there is nothing to hook.
void AchieveFeature::connect(GameFeatures& features) {
    // Levels and power rise and map bosses fall in fights, which save on a road of their own.
    if (auto* fight = features.find<FightFeature>())
        fight->fights().setRecordHook(
            [this](json& record, const json& state) { markBadge(record, state); });
}

// Goes by table order, not by threshold: with rows 1, 2 and 3 and the first two claimed, it gives
// row 3. The pointer leads into the table, which is filled once in the constructor, so callers may
// keep and compare it.
const AchieveTable::Achievement* AchieveFeature::current(int type, const json& state) const {
    if (!table_) return nullptr;
    for (const AchieveTable::Achievement& a : table_->ofType(type))
        if (!claimed(state, a.id)) return &a;
    return nullptr;
}

bool AchieveFeature::reached(const AchieveTable::Achievement& a, const json& record,
                             const json& state) const {
    switch (a.type) {
        case Vip:
            return StoredJson::integer(record, "vip") >= a.condition;
        case Level:
            return StoredJson::integer(record, "level") >= a.condition;
        case Power:
            return StoredJson::integer(record, "power") >= a.condition;
        case Tripod: {
            auto tripod = state.find("tripod");
            return tripod != state.end() && tripod->is_object() &&
                   StoredJson::integer(*tripod, "level") >= a.condition;
        }
        case Arena: {
            // A smaller rank is better, so the test is turned round, and 0 must be shut out
            // because it would pass as better than first. A condition of 10 accepts ranks 1 to 10.
            const int64_t rank = StoredJson::integer(record, "arenaRanking");
            return rank > 0 && rank <= a.condition;
        }
        case Login: {
            auto days = state.find(kDays);
            return days != state.end() && days->is_object() &&
                   StoredJson::integer(*days, "count") >= a.condition;
        }
        // The comparison is strict: for a condition of 5 a role whose bossId is 5 still has that
        // boss before it, and 6 is enough.
        case MapBoss:
            // "bossId" is the next map boss to beat; map c - 1's boss is number c.
            return StoredJson::integer(record, "bossId") > a.condition;
    }
    return false;
}

json AchieveFeature::rows(const json& record, const json& state) const {
    json out = json::array();
    if (!table_) return out;
    for (int type = 1; type <= AchieveTable::kTypes; ++type) {
        const auto& ofType = table_->ofType(type);
        // A type without rows is left out altogether. This also makes back() below valid.
        if (ofType.empty()) continue;
        const AchieveTable::Achievement* a = current(type, state);
        if (!a) {
            // A type claimed whole still shows a threshold and an award, taken from its last row.
            const AchieveTable::Achievement& last = ofType.back();
            out.push_back({{"achieveId", 0},
                           {"achieveType", type},
                           {"achieveState", Claimed},
                           {"achieveCondiction", last.condition},
                           {"achieveAward", last.idCount}});
            continue;
        }
        out.push_back({{"achieveId", a->id},
                       {"achieveType", type},
                       {"achieveState", reached(*a, record, state) ? CanGet : Unreached},
                       {"achieveCondiction", a->condition},
                       {"achieveAward", a->idCount}});
    }
    return out;
}

// Counts distinct service days, which need not follow one another: after day 100 with a count of
// 4, entering on day 102 stores day 102 and a count of 5, and a second call that day changes
// nothing.
bool AchieveFeature::countDay(json& state) const {
    const int64_t today = ctx_.battle.daily.day(ctx_.clock());
    json& days = state[kDays];
    if (!days.is_object()) days = json::object();
    // The key is tested first, so that a state without a day cannot be mistaken for one already
    // counted today.
    if (days.contains("day") && StoredJson::integer(days, "day") == today) return false;
    // The new object is complete before it replaces the old one, so the old count can still be
    // read while building it.
    days = {{"day", today}, {"count", StoredJson::integer(days, "count") + 1}};
    return true;
}

bool AchieveFeature::markBadge(json& record, const json& state) const {
    int flag = 0;
    for (const json& row : rows(record, state))
        if (row.at("achieveState") == CanGet) flag = 1;
    // A record without the flag gets one even when it is 0, and that counts as a change.
    if (record.contains("newAchieve") && StoredJson::integer(record, "newAchieve") == flag)
        return false;
    record["newAchieve"] = flag;
    return true;
}

void AchieveFeature::recordChanging(json& record, const json& state) {
    markBadge(record, state);
}

void AchieveFeature::roleCreated(RoleRow& role) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // Must run before the badge is marked, so that an achievement for the first login day already
    // shows on a new role.
    countDay(state);
    markBadge(record, state);
    role.record = record.dump();
    role.state = state.dump();
}

void AchieveFeature::roleEntered(RoleRow& role, bool /*away*/) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // Held in a variable because the day has to be counted in any case: inside the condition
    // below, a changed badge would cut the evaluation short and the day would be lost.
    const bool counted = countDay(state);
    // An arena rank taken by another player moves without this role's own save.
    if (!markBadge(record, state) && !counted) return;
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
}

void AchieveFeature::getFinishAwardState(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    // The change itself edits nothing. Going through changeRole fills the sheet, and whatever
    // differs between its two records, such as a refreshed badge, is sent as roleMerge.
    changeRole(*connection, sheet, true, [](json&, json&) { return 0; });
    Answer answer(request.seq);
    const json merge = RoleMerge::between(sheet.before, sheet.record);
    if (!merge.empty()) answer.change("roleMerge", merge);
    answer.change("achieveList", rows(sheet.record, sheet.state));
    reply(connection, answer.event("Get_FinishAwardState"));
}

void AchieveFeature::getFinishAward(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto id = args.integer("achieveId", 1, INT32_MAX);
    const AchieveTable::Achievement* claim = nullptr;
    RoleSheet sheet;
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        if (!table_) return eREC_DictDataError;
        claim = table_->byId(static_cast<int>(*id));
        if (!claim) return eREC_AchieveUnknown;
        if (claimed(state, claim->id)) return eREC_AchieveClaimed;
        // Both pointers lead into the same table, so comparing addresses is enough. A later row of
        // a type is refused while an earlier one is unclaimed, even if the role already meets its
        // threshold.
        if (current(claim->type, state) != claim || !reached(*claim, record, state))
            return eREC_AchieveNotReached;
        // The award is credited before the id is listed. If crediting fails, its own code is
        // returned and the achievement is not marked as claimed.
        GiftAward::Credited credited;
        if (auto error = claim->award.credit(
                record, state, [] { return int64_t{0}; }, [] { return int64_t{0}; }, credited))
            return *error;
        // The first claim creates the list; a stored value of another kind is replaced by an empty
        // one.
        json& list = state[kClaimed];
        if (!list.is_array()) list = json::array();
        list.push_back(claim->id);
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // The client credits its own store from the award, so no role or bag change goes out;
    // the badge flag follows with the next state answer.
    answer.change("achieveAward", claim->idCount);
    reply(connection, answer.event("Get_FinishAward"));
}

}  // namespace mserver
