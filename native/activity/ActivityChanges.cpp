/*
 * Readers that turn the activity parts of a server answer into store changes. addReaders ties each
 * key to one reader; a reader checks the JSON it is given, returns false if it can't use it, and
 * otherwise leaves in out the work to be done on GlobalData. The readers written out here check
 * first and only then fill out.apply, so a refused value leaves the store untouched. Some changes
 * replace what the store holds and others merge into it, which decides what happens to entries the
 * answer leaves out.
 */
#include "native/activity/ActivityChanges.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

// An array of objects each with a whole-number "id"; the ids in order.
bool objectsWithIds(const Json& value, std::vector<int>& ids) {
    if (!value.is_array()) return false;
    for (const auto& e : value) {
        int id = 0;
        // The separate contains check is needed because JsonRead::field lets a missing key pass
        // and keeps the default, so an entry without an id would otherwise count as id 0.
        if (!e.is_object() || !e.contains("id") || !JsonRead::field(e, "id", id)) return false;
        // One id is pushed per element and duplicates are kept, so ids[i] stays the id of
        // value[i]; callers index both with the same i.
        ids.push_back(id);
    }
    return true;
}

// The figures count up from 0; a negative one the screens read as 0.
int notBelowZero(int value) {
    return std::max(value, 0);
}

}  // namespace

void ActivityChanges::addReaders(ChangeReaderTable& table) {
    table.add("sevenDay", sevenDay);
    table.add("openActLevelList", openActLevelList);
    table.add("openActRankList", openActRankList);
    table.add("openActStatuList", openActStatuList);
    table.add("openActFigures", openActFigures);
    table.add("monthCards", monthCards);
    table.add("awardStates", awardStates);
    table.add("lottery", lottery);
    table.add("activityTimes", activityTimes);
}

bool ActivityChanges::sevenDay(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!objectsWithIds(value, ids)) return false;
    for (const auto& e : value) {
        int n = 0;
        // n is thrown away: this pass only proves that both numbers can be read, so that a bad
        // entry refuses the whole list before value is moved into the change.
        if (!JsonRead::field(e, "currentPlace", n) || !JsonRead::field(e, "state", n)) return false;
    }
    // The tasks' texts are the client's own table; the answer brings the places and states.
    out.apply = [ids, entries = std::move(value)](GlobalData& g) {
        std::vector<engine::RefPtr<SevenDayItem>> tasks;
        for (size_t i = 0; i < ids.size(); ++i) {
            // The table is looked up when the change is applied, as the reader itself has no
            // GlobalData. An unknown id costs only its own task, not the list.
            SevenDayItem* row = g.config_.sevenDayById(ids[i]);
            if (!row) {
                engine::log("sevenDay: task %d is not in the table", ids[i]);
                continue;
            }
            // withState copies the row, so the table's own item keeps its starting place and state
            // for the next answer.
            if (auto task = row->withState(entries[i])) tasks.push_back(task);
        }
        // The whole list is replaced: a task that the answer leaves out is gone from the store,
        // and an empty array empties it.
        g.sevenDays_ = std::move(tasks);
    };
    return true;
}

bool ActivityChanges::openActLevelList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, OpenActRankItem::fromJson, &GlobalData::openActLevels_, out);
}

bool ActivityChanges::openActRankList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, OpenActRankItem::fromJson, &GlobalData::openActRanks_, out);
}

bool ActivityChanges::openActStatuList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, OpenActStatuItem::fromJson, &GlobalData::openActStatus_, out);
}

bool ActivityChanges::openActFigures(Json& value, StoreChanges::Change& out) {
    int days = 0, recharged = 0, spent = 0;
    // A figure missing from the object passes as 0 and is stored as 0, unlike in lottery, where a
    // missing counter keeps its old value.
    if (!value.is_object() || !JsonRead::field(value, "rechargeDay", days) ||
        !JsonRead::field(value, "rechargeAmount", recharged) ||
        !JsonRead::field(value, "consumeAmount", spent)) {
        return false;
    }
    out.apply = [days, recharged, spent](GlobalData& g) {
        g.openActRechargeDay_ = notBelowZero(days);
        g.openActRechargeAmount_ = notBelowZero(recharged);
        g.openActConsumeAmount_ = notBelowZero(spent);
    };
    return true;
}

bool ActivityChanges::monthCards(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, MonthCardItem::fromJson, &GlobalData::monthCards_, out);
}

bool ActivityChanges::awardStates(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!objectsWithIds(value, ids)) return false;
    std::map<int, int> states;
    for (size_t i = 0; i < ids.size(); ++i) {
        // An entry without a state is stored as -1, which keeps it apart from a sent 0.
        int state = -1;
        if (!JsonRead::field(value[i], "state", state)) return false;
        // If an id comes twice, the later entry wins: 5 with state 0 and then 5 with state 1
        // stores 1.
        states[ids[i]] = state;
    }
    // The answer names the states of one activity; the others' stay as they were.
    out.apply = [states = std::move(states)](GlobalData& g) {
        for (const auto& [id, state] : states) g.awardStates_[id] = state;
    };
    return true;
}

bool ActivityChanges::lottery(Json& value, StoreChanges::Change& out) {
    if (!value.is_object()) return false;
    // Optionals tell a counter that was not sent from one sent as 0. With only freeNum 0 in the
    // answer, the free count becomes 0 while the time and the last win stay.
    std::optional<int> freeNum, freeTime, won;
    if (!JsonRead::field(value, "freeNum", freeNum) ||
        !JsonRead::field(value, "freeTime", freeTime) ||
        !JsonRead::field(value, "lotteryId", won)) {
        return false;
    }
    out.apply = [freeNum, freeTime, won](GlobalData& g) {
        if (freeNum) g.lotteryFreeNum_ = *freeNum;
        if (freeTime) g.lotteryFreeTime_ = *freeTime;
        if (won) g.lotteryId_ = *won;
    };
    return true;
}

bool ActivityChanges::activityTimes(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!objectsWithIds(value, ids)) return false;
    std::map<int, GlobalData::ActivityWindow> windows;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Fresh for each entry, so a field missing here takes the window's default and not the
        // value of the entry before.
        GlobalData::ActivityWindow w;
        if (!JsonRead::field(value[i], "start", w.start) ||
            !JsonRead::field(value[i], "end", w.end) ||
            !JsonRead::field(value[i], "isNew", w.isNew)) {
            return false;
        }
        windows[ids[i]] = w;
    }
    // Replaces the whole map, unlike awardStates: an activity that the answer does not name loses
    // its window.
    out.apply = [windows = std::move(windows)](GlobalData& g) { g.activityWindows_ = windows; };
    return true;
}

}  // namespace mora
