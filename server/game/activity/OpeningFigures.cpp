/*
 * Keeps running totals of a role's gem spends and recharges inside its JSON record. Both adders
 * ask inWindow first and touch the record only when there is something to count, so a late or
 * non-positive amount does not even create the object.
 */
#include "server/game/activity/OpeningFigures.h"

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr const char* kOpening = "opening";

// Indexing a missing key inserts null, which becomes an object here, as does a value of another
// type.
json& figures(json& record) {
    json& opening = record[kOpening];
    if (!opening.is_object()) opening = json::object();
    return opening;
}

int64_t figure(const json& record, const char* key) {
    auto it = record.find(kOpening);
    return it != record.end() && it->is_object() ? StoredJson::integer(*it, key) : 0;
}

// A sum past INT64_MAX stays at INT64_MAX instead of wrapping to a negative total.
void add(json& object, const char* key, int64_t amount) {
    int64_t sum = 0;
    if (__builtin_add_overflow(StoredJson::integer(object, key), amount, &sum)) sum = INT64_MAX;
    object[key] = sum;
}

}  // namespace

// Second 518399 after the opening still counts and 518400 does not; a moment before the opening
// gives a negative difference and is outside.
bool OpeningFigures::inWindow(const When& when) {
    const int64_t elapsed = when.now - when.serverOpenedAt;
    return elapsed >= 0 && elapsed < kWindowDays * kDaySeconds;
}

void OpeningFigures::addSpent(json& record, int64_t gems, const When& when) {
    if (gems <= 0 || !inWindow(when)) return;
    add(figures(record), "spent", gems);
}

void OpeningFigures::addRecharge(json& record, int64_t gems, const When& when) {
    if (gems <= 0 || !inWindow(when)) return;
    json& opening = figures(record);
    add(opening, "recharged", gems);
    // Days count from the opening instant, like the windows themselves.
    const int64_t day = (when.now - when.serverOpenedAt) / kDaySeconds;
    // The last day alone is enough to count distinct days as time moves on: recharges at 10 s and
    // 20 h are both day 0 and add one day together.
    const auto last = StoredJson::findInteger(opening, "lastRechargeDay");
    if (!last || *last != day) {
        add(opening, "rechargeDays", 1);
        opening["lastRechargeDay"] = day;
    }
}

int64_t OpeningFigures::spent(const json& record) {
    return figure(record, "spent");
}

int64_t OpeningFigures::recharged(const json& record) {
    return figure(record, "recharged");
}

int64_t OpeningFigures::rechargeDays(const json& record) {
    return figure(record, "rechargeDays");
}

}  // namespace mserver
