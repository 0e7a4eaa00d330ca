/*
 * Decides from two counters on the role and the local clock whether a check-in is open, and clears
 * the counters once the day is over. The day's end is kept in the shared checkInTime: reset()
 * fills it when it is empty, compares the clock with it, and empties it again when it has passed.
 * check() calls reset() before it reads the counters, so a finished day's values cannot refuse the
 * new day's first check-in.
 */
#include "src/game/checkIn/CheckInTime.h"

#include "engine/core/Log.h"
#include "native/role/RoleData.h"
#include "native/store/GlobalData.h"
#include "src/LocalCalendar.h"

namespace mora {

namespace {

struct SlotEnd {
    int hour, minute, second;
};
constexpr SlotEnd kSlotEnds[CheckInTime::kSlots] = {{12, 0, 0}, {18, 0, 0}, {23, 59, 59}};

}  // namespace

long long CheckInTime::slotEnd(int slot, long long epoch) {
    const SlotEnd& end = kSlotEnds[slot - 1];
    return LocalCalendar::timeOfDay(epoch, end.hour, end.minute, end.second);
}

int CheckInTime::counter(const RoleData& role, const std::string& key) {
    const int value = role.getRoleExtendNumber(key);
    if (value >= 0 && value <= kSlots) return value;
    engine::log("CheckInTime: %s is %d, read as %d until the day's reset", key.c_str(), value,
                kSlots);
    return kSlots;
}

void CheckInTime::reset(const std::function<void()>& fn) {
    const long long now = LocalCalendar::now();
    if (!checkInTime) checkInTime = slotEnd(kSlots, now);
    // The last second still belongs to the day: at 23:59:59 nothing happens, one second later the
    // counters go.
    if (now <= *checkInTime) return;
    if (RoleData* role = GlobalData::getInstance()->getRoleData()) {
        role->setRoleExtendData("signed_num", 0);
        role->setRoleExtendData("signed_time", 0);
    }
    checkInTime.reset();
    if (fn) fn();
}

bool CheckInTime::check() {
    reset();
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    // Three check-ins done (or a count read as three) leave none before the reset.
    if (!role || counter(*role, "signed_num") >= kSlots) return false;
    const int slot = counter(*role, "signed_time");
    const long long now = LocalCalendar::now();
    // Slot 0 means no check-in today and must be answered first, since slotEnd() would index
    // before its table. The comparison is strict: slot 1 still refuses at 12:00:00 and allows at
    // 12:00:01.
    return slot == 0 || now > slotEnd(slot, now);
}

}  // namespace mora
