#pragma once
// The records the service sends the activity screens, as the screens' tests and the binding
// walk's fake server build them.
#include "tests/support/FakeServer.h"

namespace mora::test::activity {

// An activity's window; 0 for both ends is one without an end.
inline Json window(int id, long long start, long long end, bool isNew = false) {
    return {{"id", id}, {"start", start}, {"end", end}, {"isNew", isNew}};
}
inline Json monthCard(long long buyTime, int state) {
    return {{"buyTime", buyTime}, {"state", state}};
}
inline Json awardState(int id, int state) {
    return {{"id", id}, {"state", state}};
}
inline Json sevenDayTask(int id, int currentPlace, int state) {
    return {{"id", id}, {"currentPlace", currentPlace}, {"state", state}};
}

}  // namespace mora::test::activity
