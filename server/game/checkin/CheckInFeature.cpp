/*
 * Pays a role for its numbered daily check-ins, each in a later slot of the day than the last. One
 * request runs through a single transaction: load the role, apply the daily reset, check number
 * and slot, pay, save. The answer is built from the difference to the role as loaded.
 */
#include "server/game/checkin/CheckInFeature.h"

#include <climits>

#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/role/RoleExtend.h"
#include "server/game/role/RoleProgress.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

void CheckInFeature::registerRequests(RequestRouter& router) {
    router.add("package:105", RequestRouter::Needs::Role, this, &CheckInFeature::signedReward);
}

int CheckInFeature::slotOf(int64_t secondOfDay) {
    // The bounds belong to the later slot: second 43199 is slot 1, 43200 is slot 2 and 64800 is
    // slot 3.
    if (secondOfDay < 12 * 3600) return 1;
    return secondOfDay < 18 * 3600 ? 2 : 3;
}

void CheckInFeature::signedReward(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto askedRole = args.integer("role_id", 1, INT64_MAX);
    auto number = args.integer("cishu", 1, kSlots);
    Answer answer(request.seq, kCode);
    if (!args.ok() || *askedRole != connection->roleId) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }

    Database::Transaction tx(ctx_.storage.database());
    RoleRow role = requireRole(*connection);
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // Copied before the reset, so the merge also reports what the reset changed.
    const json before = record;
    const int64_t now = ctx_.clock();
    const DailyReset& daily = ctx_.battle.daily;
    // Must come before the counters are read: with yesterday's count of 3 still there, no number
    // from 1 to 3 could match.
    daily.apply(record, state, now);
    // The client counts in its own day; where its zone differs from ours, ours decides.
    const int slot = slotOf(daily.secondOfDay(now));
    // A request sent twice fails here the second time, as the count has moved on.
    if (*number != RoleExtend::number(record, "signed_num") + 1) {
        reply(connection, answer.error(eREC_CheckInCountWrong));
        return;
    }
    // Missed slots can't be made up: a first check-in at 19:00 takes slot 3 and is the day's last.
    if (slot <= RoleExtend::number(record, "signed_time")) {
        reply(connection, answer.error(eREC_CheckInSlotUsed));
        return;
    }

    // At level 20 the second check-in pays 20 × 1000 × 2 = 40000 gold.
    RoleProgress::addCount(record, "gold",
                           StoredJson::integer(record, "level") * kGoldPerLevel * *number);
    if (*number == kSlots) RoleProgress::addCount(record, "gem", kLastCheckInGems);
    RoleExtend::set(record, "signed_num", *number);
    RoleExtend::set(record, "signed_time", slot);
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
    tx.commit();

    answer.change("roleMerge", RoleExtend::merge(before, record, {"signed_num", "signed_time"}));
    answer.event("check_In");
    reply(connection, answer);
}

}  // namespace mserver
