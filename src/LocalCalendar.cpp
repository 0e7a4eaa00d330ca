/*
 * Converts between epoch seconds and local calendar fields with the C library, taking the current
 * time from the director's clock.
 */
#include "src/LocalCalendar.h"

#include <cmath>

#include "engine/core/Director.h"

namespace mora {

long long LocalCalendar::now() {
    // floor rounds down also below zero, where the cast alone would cut toward zero: -0.5 gives
    // -1, not 0.
    return static_cast<long long>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
}

std::tm LocalCalendar::fields(long long epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

long long LocalCalendar::timeOfDay(long long epoch, int hour, int minute, int second) {
    std::tm day = fields(epoch);
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    day.tm_isdst = 0;
    return static_cast<long long>(std::mktime(&day));
}

}  // namespace mora
