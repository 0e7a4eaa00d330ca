#pragma once
// The device's clock and its local calendar, for the features that reckon in the player's
// own day rather than the server's.
#include <ctime>

namespace mora {

class LocalCalendar {
public:
    // Whole epoch seconds of the device clock (the director's injectable wall clock).
    static long long now();
    // The local calendar fields of an epoch second.
    static std::tm fields(long long epoch);
    // The epoch second of hour:minute:second on the local date of epoch, made with daylight
    // saving time off: in summer of a zone that keeps it, the result lies an hour later.
    static long long timeOfDay(long long epoch, int hour, int minute, int second);
};

}  // namespace mora
