#pragma once
// The process's local time zone fixed for one scope (TZ, then tzset, so localtime_r and
// mktime see it at once), and the epoch second of a wall-clock time in it.
#include <time.h>

#include <optional>

#include "tests/support/ScopedEnv.h"

namespace mora::test {

class FixedZone {
public:
    // The service's zone, UTC+8 without daylight saving time.
    static constexpr const char* kServiceZone = "CST-8";

    explicit FixedZone(const char* tz = kServiceZone) {
        env_.emplace("TZ", tz);
        tzset();
    }
    ~FixedZone() {
        env_.reset();
        tzset();
    }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

    // year-month-day hour:minute:second on the zone's wall clock.
    static long long at(int year, int month, int day, int hour, int minute, int second = 0) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return static_cast<long long>(mktime(&t));
    }

private:
    std::optional<engine::test::ScopedEnv> env_;
};

}  // namespace mora::test
