#pragma once
// The one way to log out (the new-version dialog, the settings screen): stop the repeating
// timers that handlers and screens put in its care, log out of the channel, disconnect,
// drop the data store and run a new login scene. Nothing in it waits for an answer.
#include "engine/core/Scheduler.h"

namespace mora {

class LogoutSequence {
public:
    // A repeating timer (chat poll, countdowns, update check, login retry) that log-out
    // must stop before anything else. Owners that stop it themselves call forget.
    static void trackTimer(engine::TimerHandle handle);
    static void forgetTimer(engine::TimerHandle handle);
    // Timers in care that are still scheduled.
    static size_t trackedTimerCount();

    static void run();
};

}  // namespace mora
