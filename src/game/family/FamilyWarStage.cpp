/*
 * Maps a server time to a stage of the twice-weekly war and counts down to that stage's last
 * second. Weekdays run from Monday as 1 to Sunday as 7.
 */
#include "src/game/family/FamilyWarStage.h"

#include "src/LocalCalendar.h"

namespace mora {

FamilyWarStage FamilyWarStage::at(long long serverTime) {
    const std::tm t = LocalCalendar::fields(serverTime);
    const int weekday = t.tm_wday == 0 ? 7 : t.tm_wday;
    FamilyWarStage stage;
    int lastHour = 23;
    int days = 0;
    if (weekday == 1 || weekday == 4) {
        stage.kind = Registration;
    } else if ((weekday == 2 || weekday == 5) && t.tm_hour < 20) {
        stage.kind = Joining;
        lastHour = 19;
    } else if ((weekday == 2 || weekday == 5) && t.tm_hour == 20) {
        stage.kind = Battle;
        lastHour = 20;
    } else {
        stage.kind = Results;
        // Results last through Wednesday or Sunday: Friday gives 7 - 5 = 2 more days.
        days = weekday < 4 ? 3 - weekday : 7 - weekday;
    }
    // Tuesday 18:30:00 is Joining with lastHour 19: 3600 + 1740 + 59 = 5399 seconds, up to
    // 19:59:59.
    stage.secondsLeft = (lastHour - t.tm_hour) * 3600LL + (59 - t.tm_min) * 60LL + (59 - t.tm_sec) +
                        days * 24LL * 3600;
    return stage;
}

const char* FamilyWarStage::label() const {
    switch (kind) {
        case Registration:
            return "家族报名中";
        case Joining:
            return "成员参战报名中";
        case Battle:
            return "城战争夺中";
        case Results:
            break;
    }
    return "城战已结束";
}

}  // namespace mora
