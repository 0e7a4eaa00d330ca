/*
 * Shows and pays the awards of a server's opening: tasks with a limited number of places, and
 * awards for recharging, spending or holding a rank. Both kinds of claim go through claim(), which
 * runs a rule inside changeRole's transaction; the rule checks the role, picks the award and marks
 * it claimed, and the credit follows. Claimed ids live in the role's state, while places taken and
 * the final rank holders live in the store shared by the server's roles. The rank boards are
 * frozen by the first request that needs them once the rank window is over.
 */
#include "server/game/activity/ActivityFeature.h"

#include <algorithm>
#include <climits>
#include <string>

#include "server/ServerLog.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/activity/OpeningFigures.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

// These three are keys in the stored state: "opening" holds one array of claimed ids under
// "sevenDay" for tasks and one under "claimed" for the other awards. Renaming one would make
// earlier claims unreadable and let them be made again.
constexpr const char* kClaims = "opening";
constexpr const char* kTasksTaken = "sevenDay";
constexpr const char* kAwardsTaken = "claimed";
constexpr int kWholeList = 1;

// The ids the role claimed of one kind, in the state's "opening" object.
json& claims(json& state, const char* kind) {
    // Creates what is missing, or replaces a value of the wrong type, so the caller can append at
    // once. Use it only when a claim is being made, as it changes the state; claimed() is the
    // read-only counterpart.
    json& opening = state[kClaims];
    if (!opening.is_object()) opening = json::object();
    json& list = opening[kind];
    if (!list.is_array()) list = json::array();
    return list;
}

// A missing object or list means nothing was claimed. Entries that are not integers are skipped,
// because get() would throw on a string.
bool claimed(const json& state, const char* kind, int64_t id) {
    auto opening = state.find(kClaims);
    if (opening == state.end() || !opening->is_object()) return false;
    auto list = opening->find(kind);
    if (list == opening->end() || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(), [id](const json& v) {
        return v.is_number_integer() && v.get<int64_t>() == id;
    });
}

// The award a claim credits: the whole list, or the one equipment entry chosen.
int choose(const GiftAward& award, int awardType, int64_t itemId, std::optional<GiftAward>& out) {
    // A whole-list award takes no choice, so itemId must be 0. For any other type, itemId must be
    // the id of an equipment entry in the list: with equipment 11 and 12 on offer, 12 credits that
    // entry alone and 13 is refused. out is filled only when 0 is returned.
    if (awardType == kWholeList) {
        if (itemId != 0) return eREC_OpeningBadChoice;
        out = award;
        return 0;
    }
    for (const GiftAward::Entry& e : award.entries()) {
        if (e.type == GiftAward::Equip && e.id == itemId) {
            out = GiftAward::single(e);
            return 0;
        }
    }
    return eREC_OpeningBadChoice;
}

json holderList(const std::vector<OpeningStore::Holder>& holders) {
    json list = json::array();
    for (const auto& h : holders)
        list.push_back({{"rank", h.place}, {"roleId", h.roleId}, {"name", h.name}});
    return list;
}

// Places count from 1 in the order storage returns the roles. A server with fewer roles than
// kRankPlaces gives a shorter list, so some places have no holder.
std::vector<OpeningStore::Holder> topFive(Storage& storage, int serverId, RoleOrder order) {
    std::vector<OpeningStore::Holder> holders;
    int place = 1;
    for (const RoleRow& role : storage.topRoles(serverId, order, ActivityFeature::kRankPlaces))
        holders.push_back({place++, role.roleId, role.name});
    return holders;
}

}  // namespace

ActivityFeature::ActivityFeature(const GameContext& context)
    : GameFeature(context), store_(context.storage.database()) {
    std::string error;
    // A failed load does not stop the server. tables_ stays empty, and the requests that need it
    // answer eREC_DictDataError, while getOpenActData works without it.
    tables_ = OpeningTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the server-opening tables are unusable (" + error +
                        "); no opening award can be claimed");
}

void ActivityFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getStartActivityState", Needs::Role, this, &ActivityFeature::getStartActivityState);
    router.add("getStartActivityAward", Needs::Role, this, &ActivityFeature::getStartActivityAward);
    router.add("getOpenActData", Needs::Role, this, &ActivityFeature::getOpenActData);
    router.add("getOpenActAward", Needs::Role, this, &ActivityFeature::getOpenActAward);
}

// Tests the need alone, without looking at places or earlier claims. A field missing from the
// record reads as 0.
bool ActivityFeature::reached(const OpeningTables::Task& task, const json& record) const {
    switch (task.need) {
        case OpeningTables::Need::Level:
            return StoredJson::integer(record, "level") >= task.needValue;
        case OpeningTables::Need::Power:
            return StoredJson::integer(record, "power") >= task.needValue;
        case OpeningTables::Need::Vip:
            return StoredJson::integer(record, "vip") >= task.needValue;
        // With bossId 6 the role has beaten five, so a needValue of 5 is reached and 6 is not.
        case OpeningTables::Need::Bosses:
            // "bossId" is the next map boss to beat, from 1.
            return StoredJson::integer(record, "bossId") - 1 >= task.needValue;
    }
    return false;
}

int ActivityFeature::taskState(const RoleRow& role, const json& record, const json& state,
                               const OpeningTables::Task& task) {
    // Checked before the places, so a role that took the last one sees its task as Taken and not
    // as Full. Full in turn comes before the need, so CanGet means that a place was left when the
    // list was made.
    if (claimed(state, kTasksTaken, task.id)) return Taken;
    if (store_.placesTaken(role.serverId, task.id) >= task.places) return Full;
    return reached(task, record) ? CanGet : Unreached;
}

void ActivityFeature::getStartActivityState(const ConnectionPtr& connection,
                                            const Request& request) {
    Answer answer(request.seq);
    if (!tables_) {
        reply(connection, answer.error(eREC_DictDataError));
        return;
    }
    const RoleRow role = requireRole(*connection);
    const json record = StoredJson::object(role.record);
    const json state = StoredJson::object(role.state);
    json tasks = json::array();
    for (const OpeningTables::Task& task : tables_->tasks()) {
        // Capped for display: if 12 places are on record and the table allows 10, the client is
        // shown 10.
        const int64_t taken = std::min(store_.placesTaken(role.serverId, task.id), task.places);
        tasks.push_back({{"id", task.id},
                         {"currentPlace", taken},
                         {"state", taskState(role, record, state, task)}});
    }
    answer.change("sevenDay", std::move(tasks));
    reply(connection, answer.event("Get_Start_State"));
}

// The window ends at exactly openedAt + kRankWindow; from that second on, ranks can be frozen and
// claimed.
bool ActivityFeature::rankWindowOver() const {
    return ctx_.clock() - ctx_.info.openedAt >= kRankWindow;
}

// Takes effect once per server; later calls return at the frozen check, so roles that rise
// afterwards do not alter the holders. The boards show the ranks at the first call after the
// window, which may be later than its end. Call it within a transaction, so that the check and the
// writing of both boards belong together.
void ActivityFeature::freezeWhenDue(int serverId) {
    if (!rankWindowOver() || store_.frozen(serverId)) return;
    store_.freeze(serverId, topFive(ctx_.storage, serverId, RoleOrder::Level),
                  topFive(ctx_.storage, serverId, RoleOrder::Arena), ctx_.clock());
}

void ActivityFeature::getOpenActData(const ConnectionPtr& connection, const Request& request) {
    const RoleRow role = requireRole(*connection);
    // Even this read request may write, as it can be the first one after the window ends.
    Database::Transaction tx(ctx_.storage.database());
    freezeWhenDue(role.serverId);
    tx.commit();
    const json record = StoredJson::object(role.record);
    const json state = StoredJson::object(role.state);
    json status = json::array();
    auto opening = state.find(kClaims);
    if (opening != state.end() && opening->is_object()) {
        // Lists only claimed ids, each with state 1; an award absent from the list has not been
        // claimed.
        for (const json& id : opening->value(kAwardsTaken, json::array()))
            if (id.is_number_integer()) status.push_back({{"id", id}, {"state", 1}});
    }
    // Keeps the figures within a signed 32-bit range: 3000000000 is sent as 2147483647 and a
    // negative figure as 0.
    const auto wire = [](int64_t v) { return std::clamp<int64_t>(v, 0, INT32_MAX); };
    Answer answer(request.seq);
    answer.change("openActLevelList",
                  holderList(store_.holders(role.serverId, OpeningStore::Level)));
    answer.change("openActRankList",
                  holderList(store_.holders(role.serverId, OpeningStore::Arena)));
    answer.change("openActStatuList", std::move(status));
    answer.change("openActFigures", {{"rechargeDay", wire(OpeningFigures::rechargeDays(record))},
                                     {"rechargeAmount", wire(OpeningFigures::recharged(record))},
                                     {"consumeAmount", wire(OpeningFigures::spent(record))}});
    reply(connection, answer.event("Get_OpenAct_Data"));
}

// The common path of both claims; they differ in the rule and in the event that reports success.
// On a refusal the client gets the error code alone.
void ActivityFeature::claim(const ConnectionPtr& connection, const Request& request,
                            const char* event, const ClaimRule& rule) {
    ArgReader args(request.args);
    auto id = args.integer("id", 1, INT32_MAX);
    auto itemId = args.integer("itemId", 0, INT32_MAX);
    Storage& storage = ctx_.storage;
    RoleSheet sheet;
    // Filled by the rule. A rule that returns 0 must have set it, since it is dereferenced both
    // for the credit and for the messages.
    std::optional<GiftAward> award;
    GiftAward::Credited credited;
    // The place a task gives is taken in the role's transaction, so a refused credit gives
    // it back.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        // Reading *id and *itemId relies on changeRole refusing bad arguments before it runs this
        // rule; they are empty when parsing failed.
        if (!tables_) return eREC_DictDataError;
        if (const int refused = rule(sheet.row, record, state, *id, *itemId, award)) return refused;
        // credit() returns an error code or nothing, and nothing becomes the 0 that lets
        // changeRole save the role.
        return award
            ->credit(
                record, state, [&] { return storage.nextEquipServerId(); },
                [&] { return storage.nextSoulServerId(); }, credited)
            .value_or(0);
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // The record is compared with its copy from before the rule, so the client gets only the
    // fields that changed. Without money in the award this change is left out.
    if (credited.money) answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    // Bag changes are taken from the sheet's state as the credit left it. The claim's own event
    // comes next, then the item messages and bag events, with "Update_Main" last.
    credited.addBagChanges(answer, sheet.state);
    answer.event(event);
    award->addItemMessages(credited, sheet.state, answer);
    credited.addBagEvents(answer);
    reply(connection, answer.event("Update_Main"));
}

// Returns 0 with award set and the id marked, or the code of the first check that fails.
int ActivityFeature::claimTask(const RoleRow& role, json& record, json& state, int64_t id,
                               int64_t itemId, std::optional<GiftAward>& award) {
    const OpeningTables::Task* task = tables_->task(id);
    if (!task) return eREC_OpeningUnknown;
    if (claimed(state, kTasksTaken, id)) return eREC_OpeningClaimed;
    if (!reached(*task, record)) return eREC_OpeningNotReached;
    if (const int code = choose(task->award, task->awardType, itemId, award)) return code;
    // Taken after the other checks, so a claim with a bad choice never uses up a place. The limit
    // is passed along and the result decides, as the count the client last saw may be out of date.
    if (!store_.takePlace(role.serverId, task->id, task->places)) return eREC_OpeningNoPlace;
    // Marked in the same state that the credit changes, so the mark and the award are saved
    // together.
    claims(state, kTasksTaken).push_back(id);
    return 0;
}

// Follows the same steps as claimTask, but without places: what limits these awards is the role's
// own figures or its place on a frozen board.
int ActivityFeature::claimOpening(const RoleRow& role, json& record, json& state, int64_t id,
                                  int64_t itemId, std::optional<GiftAward>& award) {
    const OpeningTables::Award* row = tables_->award(id);
    if (!row) return eREC_OpeningUnknown;
    if (claimed(state, kAwardsTaken, id)) return eREC_OpeningClaimed;
    switch (row->type) {
        case OpeningTables::RechargeDays:
            if (OpeningFigures::rechargeDays(record) < row->condition)
                return eREC_OpeningNotReached;
            break;
        case OpeningTables::Recharged:
            if (OpeningFigures::recharged(record) < row->condition) return eREC_OpeningNotReached;
            break;
        case OpeningTables::Spent:
            if (OpeningFigures::spent(record) < row->condition) return eREC_OpeningNotReached;
            break;
        // The remaining types are rank places, LevelPlace on the level board and the rest on the
        // arena board.
        default: {
            if (!rankWindowOver()) return eREC_OpeningRankNotOver;
            // Freezes here too, so a claim works even if nobody has asked for the data since the
            // window ended. It runs inside changeRole's transaction.
            freezeWhenDue(role.serverId);
            const auto board =
                row->type == OpeningTables::LevelPlace ? OpeningStore::Level : OpeningStore::Arena;
            const auto holders = store_.holders(role.serverId, board);
            // The place must match exactly: an award with condition 2 goes to the role in second
            // place, and the one in first place cannot claim it.
            const bool holds = std::any_of(holders.begin(), holders.end(), [&](const auto& h) {
                return h.place == row->condition && h.roleId == role.roleId;
            });
            if (!holds) return eREC_OpeningNotHolder;
        }
    }
    if (const int code = choose(row->award, row->awardType, itemId, award)) return code;
    // Reached only after the condition and the choice have passed, so a refused claim can be tried
    // again.
    claims(state, kAwardsTaken).push_back(id);
    return 0;
}

// Claims a task award; ids here refer to the task table.
void ActivityFeature::getStartActivityAward(const ConnectionPtr& connection,
                                            const Request& request) {
    claim(connection, request, "Get_Start_Award",
          [this](const RoleRow& role, json& record, json& state, int64_t id, int64_t itemId,
                 std::optional<GiftAward>& award) {
              return claimTask(role, record, state, id, itemId, award);
          });
}

// Ids here refer to the award table and are marked in a list of their own, so task 3 and award 3
// can both be claimed.
void ActivityFeature::getOpenActAward(const ConnectionPtr& connection, const Request& request) {
    claim(connection, request, "Get_OpenAct_Award",
          [this](const RoleRow& role, json& record, json& state, int64_t id, int64_t itemId,
                 std::optional<GiftAward>& award) {
              return claimOpening(role, record, state, id, itemId, award);
          });
}

}  // namespace mserver
