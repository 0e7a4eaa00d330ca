#pragma once
// When the role may check in again. A day has three check-in slots of the device's local
// day (to 12:00:00, to 18:00:00, to 23:59:59); "signed_time" in the role's extend data is
// the slot of today's last check-in and "signed_num" the check-ins done today. The server
// writes both with every answer; the client only puts them back to 0 once the day is over.
#include <functional>
#include <optional>
#include <string>

namespace mora {

class RoleData;

// The end of the current check-in day (the local date's 23:59:59, epoch seconds). Empty until
// CheckInTime::reset() first needs it and again after each reset; shared by every caller for
// the client's whole run.
inline std::optional<long long> checkInTime;

class CheckInTime {
public:
    static constexpr int kSlots = 3;

    // True when the slot of today's last check-in is over, or there was none today, and
    // fewer than three were done. Finds a finished day first (reset without a function), so
    // that case is silent.
    static bool check();
    // Once the check-in day has ended: both counters back to 0 on the role, locally, and fn
    // called. fn runs only for the call that makes the reset.
    static void reset(const std::function<void()>& fn = {});

    // A counter of the role read as 0 to 3. The server writes no other value; one that it
    // did write counts as 3, so that no check-in is offered until the day's reset, and is
    // logged.
    static int counter(const RoleData& role, const std::string& key);
    // The end of slot 1, 2 or 3 on the local date of epoch.
    static long long slotEnd(int slot, long long epoch);
};

}  // namespace mora
