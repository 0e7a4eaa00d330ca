/*
 * Answers the hall's requests from the role's record and state, read against tables loaded once in
 * the constructor. Requests that change the role do their checks and changes in a lambda given to
 * changeRole, and a nonzero result becomes the error answer; the two that only read parse the role
 * themselves. Purchases, taken rows and login days sit in the state's "hall" object. Whether a row
 * or card can be taken is never stored but worked out on each call, and markBadges turns the same
 * results into the flags sent to the client.
 */
#include "server/game/hall/ActivityHallFeature.h"

#include <algorithm>
#include <climits>
#include <string>

#include "server/ServerLog.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/role/Wallet.h"
#include "server/game/soul/SoulBag.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr const char* kHall = "hall";
constexpr int kMonthCardId = 0;

// The writing form: it creates the "hall" object when it is missing and replaces a value of
// another type. The reference points into the state, so changes through it are changes to the
// role.
json& hallOf(json& state) {
    json& hall = state[kHall];
    if (!hall.is_object()) hall = json::object();
    return hall;
}

const json& hallOf(const json& state) {
    // The reading form must not add the key, so a role without hall data gets this shared empty
    // object. It is static because a reference to it is returned.
    static const json none = json::object();
    auto it = state.find(kHall);
    return it != state.end() && it->is_object() ? *it : none;
}

// The list holds row ids alone, without their activity, so an id has to name one row across the
// whole hall. Entries that are not integers are passed over.
bool claimed(const json& state, int64_t id) {
    const json& list = hallOf(state).value("claimed", json::array());
    return std::any_of(list.begin(), list.end(), [id](const json& v) {
        return v.is_number_integer() && v.get<int64_t>() == id;
    });
}

bool fundBought(const json& state) {
    return hallOf(state).value("fund", false) == true;
}

// The card's stored purchase, or an empty object.
json cardOf(const json& state, int index) {
    const json& cards = hallOf(state).value("cards", json::array());
    // Deliveries can leave the list shorter than the index, so the size is checked before the
    // element is read. An empty object has no "buyTime", which cardRuns takes as not bought.
    if (!cards.is_array() || static_cast<size_t>(index) >= cards.size() ||
        !cards[static_cast<size_t>(index)].is_object())
        return json::object();
    return cards[static_cast<size_t>(index)];
}

// Fills the list up to the index with empty objects. When the card at index 1 is bought first, the
// list becomes an empty object followed by that card, and index 0 still reads as not bought.
json& cardSlot(json& state, int index) {
    json& cards = hallOf(state)["cards"];
    if (!cards.is_array()) cards = json::array();
    while (cards.size() <= static_cast<size_t>(index)) cards.push_back(json::object());
    return cards[static_cast<size_t>(index)];
}

// Turns the card type a client sends into its place in the stored list: 250 gives 0, 500 gives 1,
// and another value gives nothing.
std::optional<int> cardIndexOf(int64_t cardType) {
    for (int i = 0; i < 2; ++i)
        if (ActivityHallFeature::kCardTypes[i] == cardType) return i;
    return std::nullopt;
}

}  // namespace

ActivityHallFeature::ActivityHallFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    tables_ = HallTables::load(context.configDir, error);
    // A failed load does not stop the service: tables_ stays empty, isOpen answers false, and
    // requests that need the tables answer eREC_DictDataError.
    if (!tables_)
        ServerLog::warn("the activity hall's tables are unusable (" + error +
                        "); its activities stay closed");
}

void ActivityHallFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    using F = ActivityHallFeature;
    router.add("getActivityAwardstate", Needs::Role, this, &F::getActivityAwardstate);
    router.add("getActivityAward", Needs::Role, this, &F::getActivityAward);
    router.add("buyGrowGem", Needs::Role, this, &F::buyGrowGem);
    router.add("getMonthCardAwardState", Needs::Role, this, &F::getMonthCardAwardState);
    router.add("getMonthCardAward", Needs::Role, this, &F::getMonthCardAward);
}

// Login days, card days and the day of the last daily gems are all compared as these day numbers,
// so code that stores or compares a day has to take it from the same source.
int64_t ActivityHallFeature::today() const {
    return ctx_.battle.daily.day(ctx_.clock());
}

bool ActivityHallFeature::isOpen(int activityId) const {
    if (!tables_) return false;
    auto window = tables_->window(activityId);
    // An activity without a window has no time limit.
    if (!window) return true;
    // A window that ends before it starts never opens.
    if (window->end < window->start) return false;
    // Windows are stored relative to the opening of the service, and both ends belong to them.
    // With openedAt 1000 and a window from 0 to 100, the activity is open at clock values 1000
    // through 1100.
    const int64_t now = ctx_.clock() - ctx_.info.openedAt;
    return window->start <= now && now <= window->end;
}

int ActivityHallFeature::rowState(const HallTables::Row& row, const json& record,
                                  const json& state) const {
    // Checked first, so a taken row stays taken whatever the role's level or totals are now.
    if (claimed(state, row.id)) return HadGet;
    bool reached = false;
    switch (row.activityId) {
        case HallTables::kFund:
            // The level alone is not enough: for a condition of 20, a role at level 25 without the
            // fund is still at Unreach.
            reached = fundBought(state) && StoredJson::integer(record, "level") >= row.condition;
            break;
        case HallTables::kCharge:
            reached = StoredJson::integer(record, "totalCharge") >= row.condition;
            break;
        case HallTables::kConsume:
            reached = StoredJson::integer(record, "totalCost") >= row.condition;
            break;
        case HallTables::kLogin:
            reached = StoredJson::integer(hallOf(state), "loginDays") >= row.condition;
            break;
    }
    return reached ? CanGet : Unreach;
}

bool ActivityHallFeature::cardRuns(const json& state, int index) const {
    const json card = cardOf(state, index);
    auto bought = StoredJson::findInteger(card, "buyTime");
    if (!bought || *bought <= 0) return false;
    // The purchase day is day 0 of the run. A card bought on day 10 runs through day 39, where the
    // difference is 29, and has ended on day 40. A purchase day later than today does not count as
    // running.
    const int64_t days = today() - ctx_.battle.daily.day(*bought);
    return days >= 0 && days < kCardDays;
}

int ActivityHallFeature::cardState(const json& state, int index) const {
    if (!cardRuns(state, index)) return Unreach;
    // Only the last day on which gems were taken is stored, so the state returns to CanGet by
    // itself when the day changes, and a missed day is not made up for.
    auto taken = StoredJson::findInteger(cardOf(state, index), "takenDay");
    return taken && *taken == today() ? HadGet : CanGet;
}

// Besides returning the windows it writes "newActivity" into the record it is given. Callers
// choose whether that is the role's own record or a copy.
json ActivityHallFeature::markBadges(json& record, const json& state) const {
    json windows = json::array();
    bool cardWaits = false;
    for (int i = 0; i < 2; ++i) cardWaits = cardWaits || cardState(state, i) == CanGet;
    windows.push_back({{"id", kMonthCardId}, {"start", 0}, {"end", 0}, {"isNew", cardWaits}});
    bool any = cardWaits;
    for (int activity : HallTables::kActivities) {
        bool waiting = false;
        // A closed activity stays in the list but never shows as new, even when one of its rows
        // could otherwise be taken.
        if (tables_ && isOpen(activity)) {
            for (const HallTables::Row& row : tables_->rows())
                if (row.activityId == activity && rowState(row, record, state) == CanGet)
                    waiting = true;
        }
        any = any || waiting;
        json entry = {{"id", activity}, {"start", 0}, {"end", 0}, {"isNew", waiting}};
        if (auto window = tables_ ? tables_->window(activity) : std::nullopt) {
            // The client gets absolute times, the stored offsets plus the opening time. Both stay
            // 0 for an activity without a window.
            entry["start"] = ctx_.info.openedAt + window->start;
            entry["end"] = ctx_.info.openedAt + window->end;
        }
        windows.push_back(std::move(entry));
    }
    // Only this overall flag is held back by quietActivityBadge; the "isNew" flags of the single
    // entries are sent as they are.
    record["newActivity"] = any && !ctx_.quietActivityBadge ? 1 : 0;
    return windows;
}

void ActivityHallFeature::countLoginDay(json& state) const {
    json& hall = hallOf(state);
    const int64_t day = today();
    // Entering again on the same day changes nothing. The days need not follow one another:
    // entries on days 5, 5 and 8 count as 2.
    if (StoredJson::findInteger(hall, "loginDay") == day) return;
    hall["loginDay"] = day;
    hall["loginDays"] = StoredJson::integer(hall, "loginDays") + 1;
}

// Creation counts as the first login day. Only the row handed in is changed; unlike roleEntered,
// this does not save it.
void ActivityHallFeature::roleCreated(RoleRow& role) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    countLoginDay(state);
    markBadges(record, state);
    role.record = record.dump();
    role.state = state.dump();
}

void ActivityHallFeature::roleEntered(RoleRow& role, bool /*away*/) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // Counted before the badges are worked out, so a login row reached with today's entry is
    // already flagged.
    countLoginDay(state);
    markBadges(record, state);
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
}

void ActivityHallFeature::roleLoaded(const RoleRow& role, Answer& answer) {
    json record = StoredJson::object(role.record);
    // The role is const here, so the flag markBadges writes goes to a local copy and is dropped;
    // only the windows are used.
    answer.change("activityTimes", markBadges(record, StoredJson::object(role.state)));
}

void ActivityHallFeature::addRoleChanges(Answer& answer, const RoleSheet& sheet) const {
    // A copy, because the sheet is const. The flag has to be set on it before the comparison, so
    // that taking the last waiting award sends the change of "newActivity" from 1 to 0 along with
    // the other role changes.
    json record = sheet.record;
    const json windows = markBadges(record, sheet.state);
    const json merge = RoleMerge::between(sheet.before, record);
    if (!merge.empty()) answer.change("roleMerge", merge);
    answer.change("activityTimes", windows);
}

void ActivityHallFeature::getActivityAwardstate(const ConnectionPtr& connection,
                                                const Request& request) {
    ArgReader args(request.args);
    auto activity = args.integer("activityId", HallTables::kFund, HallTables::kLogin);
    Answer answer(request.seq);
    if (!args.ok()) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    if (!tables_) {
        reply(connection, answer.error(eREC_DictDataError));
        return;
    }
    const RoleRow role = requireRole(*connection);
    const json record = StoredJson::object(role.record);
    const json state = StoredJson::object(role.state);
    json states = json::array();
    // The window is not looked at here: a row of a closed activity can be reported as CanGet,
    // while getActivityAward answers eREC_HallClosed for it.
    for (const HallTables::Row& row : tables_->rows())
        if (row.activityId == *activity)
            states.push_back({{"id", row.id}, {"state", rowState(row, record, state)}});
    answer.change("awardStates", std::move(states));
    reply(connection, answer.event("Get_Acitivity_Award_State"));
}

void ActivityHallFeature::getActivityAward(const ConnectionPtr& connection,
                                           const Request& request) {
    ArgReader args(request.args);
    auto activity = args.integer("activityId", 0, INT32_MAX);
    auto id = args.integer("awardId", 1, INT32_MAX);
    Storage& storage = ctx_.storage;
    RoleSheet sheet;
    GiftAward::Credited credited;
    // Set inside the lambda and used again for the answer, as is credited. It points into tables_,
    // which stays as loaded for as long as the feature lives.
    const HallTables::Row* row = nullptr;
    // The lambda dereferences both arguments, so it relies on args.ok() having been handed to
    // changeRole.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        if (!tables_) return eREC_DictDataError;
        row = tables_->row(*id);
        // The row is found by its id alone, so the activity the client named has to be compared.
        // Otherwise an id could be sent under another activity.
        if (!row || row->activityId != *activity) return eREC_HallUnknownRow;
        if (!isOpen(row->activityId)) return eREC_HallClosed;
        const int now = rowState(*row, record, state);
        if (now == HadGet) return eREC_HallTaken;
        if (now != CanGet) return eREC_HallNotReached;
        // Room for souls is a separate check made ahead of the credit, with an error of its own.
        if (!SoulBag::hasRoomFor(record, state, row->award.souls())) return eREC_SoulBagFull;
        if (auto refused = row->award.credit(
                record, state, [&] { return storage.nextEquipServerId(); },
                [&] { return storage.nextSoulServerId(); }, credited))
            return *refused;
        // Noted only after the credit went through; a refused award must not leave its row marked
        // as taken.
        json& list = hallOf(state)["claimed"];
        if (!list.is_array()) list = json::array();
        list.push_back(row->id);
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    addRoleChanges(answer, sheet);
    credited.addBagChanges(answer, sheet.state);
    answer.event("Get_Activity_Award");
    row->award.addItemMessages(credited, sheet.state, answer);
    credited.addBagEvents(answer);
    reply(connection, answer.event("Update_Main"));
}

void ActivityHallFeature::buyGrowGem(const ConnectionPtr& connection, const Request& request) {
    RoleSheet sheet;
    // This request has no arguments to check, hence the plain true.
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        if (!tables_) return eREC_DictDataError;
        if (!isOpen(HallTables::kFund)) return eREC_HallClosed;
        // Comes before the spending, so a second request is refused without costing gems again.
        if (fundBought(state)) return eREC_HallTaken;
        // The last step that can refuse, so the fund is marked as bought only once the price has
        // been taken.
        if (!Wallet::spendGems(record, kFundPrice, Wallet::now(ctx_))) return eREC_NotEnoughGem;
        hallOf(state)["fund"] = true;
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    addRoleChanges(answer, sheet);
    answer.event("Buy_Grow_Gem");
    reply(connection, answer.event("Update_Main"));
}

void ActivityHallFeature::getMonthCardAwardState(const ConnectionPtr& connection,
                                                 const Request& request) {
    const RoleRow role = requireRole(*connection);
    const json state = StoredJson::object(role.state);
    json cards = json::array();
    // Sent in the order of kCardTypes, the card of 250 first, and with an entry for a card that
    // was never bought.
    for (int i = 0; i < 2; ++i)
        cards.push_back({{"buyTime", StoredJson::integer(cardOf(state, i), "buyTime")},
                         {"state", cardState(state, i)}});
    Answer answer(request.seq);
    answer.change("monthCards", std::move(cards));
    reply(connection, answer.event("Get_MonthCard_Award_State"));
}

void ActivityHallFeature::getMonthCardAward(const ConnectionPtr& connection,
                                            const Request& request) {
    ArgReader args(request.args);
    auto cardType = args.integer("cardType", 0, INT32_MAX);
    // A card type that is not sold, such as 300, leaves the index empty. It goes to changeRole
    // together with args.ok() and is refused like a malformed argument, so the lambda can
    // dereference the index.
    const std::optional<int> index = cardType ? cardIndexOf(*cardType) : std::nullopt;
    int64_t gems = 0;
    RoleSheet sheet;
    const int code =
        changeRole(*connection, sheet, args.ok() && index, [&](json& record, json& state) {
            if (!tables_) return eREC_DictDataError;
            const int now = cardState(state, *index);
            if (now == HadGet) return eREC_HallTaken;
            if (now != CanGet) return eREC_HallCardNotRunning;
            gems = tables_->dailyGems(*index);
            if (auto refused = Wallet::creditGems(record, state, gems)) return *refused;
            // Reached only in state CanGet, so the slot already holds the purchase and gains the
            // day beside its "buyTime". From here until the day changes, cardState answers HadGet.
            cardSlot(state, *index)["takenDay"] = today();
            return 0;
        });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    addRoleChanges(answer, sheet);
    // Written in the notation of the award strings: 100 gems would give "4#1|100".
    answer.event("Get_Item_Msg", "4#1|" + std::to_string(gems));
    answer.event("Get_MonthCard_Award");
    reply(connection, answer.event("Update_Main"));
}

int ActivityHallFeature::monthCardRefusal(const json& state, int index) const {
    if (!tables_) return eREC_DictDataError;
    // A running card cannot be extended. One bought on day 10 can be ordered again from day 40 on.
    return cardRuns(state, index) ? eREC_HallTaken : 0;
}

int ActivityHallFeature::deliverMonthCard(json& state, int index) const {
    // Checked again at delivery, so a card that still runs keeps its purchase time and the caller
    // gets the refusal.
    if (const int refused = monthCardRefusal(state, index)) return refused;
    // Replaces the whole slot, so the "takenDay" of an earlier run goes away together with the old
    // purchase time.
    cardSlot(state, index) = {{"buyTime", ctx_.clock()}};
    return 0;
}

}  // namespace mserver
