/*
 * Keeps one process-wide set of timer handles and cancels them at log-out before the session is
 * torn down. trackTimer and forgetTimer maintain the set while the client runs. run empties it,
 * then logs out, disconnects, destroys the data store and replaces the scene, in that order.
 */
#include "src/LogoutSequence.h"

#include <unordered_set>

#include "engine/core/Director.h"
#include "native/net/TranscodingSend.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/login/LoginScene.h"

namespace mora {
namespace {

std::unordered_set<engine::TimerHandle>& tracked() {
    static std::unordered_set<engine::TimerHandle> timers;
    return timers;
}

engine::Scheduler* scheduler() {
    engine::Director* director = engine::Director::instanceIfAny();
    return director ? &director->getScheduler() : nullptr;
}

}  // namespace

// A handle of 0 is ignored. Without a director the pruning is skipped, but the handle is still
// stored.
void LogoutSequence::trackTimer(engine::TimerHandle handle) {
    if (!handle) return;
    // Timers that ended on their own leave nothing behind.
    if (engine::Scheduler* s = scheduler())
        std::erase_if(tracked(), [s](engine::TimerHandle h) { return !s->isScheduled(h); });
    tracked().insert(handle);
}

void LogoutSequence::forgetTimer(engine::TimerHandle handle) {
    tracked().erase(handle);
}

size_t LogoutSequence::trackedTimerCount() {
    engine::Scheduler* s = scheduler();
    if (!s) return 0;
    size_t n = 0;
    for (engine::TimerHandle h : tracked()) n += s->isScheduled(h) ? 1 : 0;
    return n;
}

void LogoutSequence::run() {
    // Moving the set into a local empties the shared one first, so a forgetTimer call made during
    // the loop cannot invalidate its iterator.
    auto timers = std::move(tracked());
    tracked().clear();
    if (engine::Scheduler* s = scheduler())
        for (engine::TimerHandle h : timers) s->unschedule(h);

    SdkApi::getInstance()->logoutSdk();
    TranscodingSend::getInstance()->disconnectServer();
    GlobalData::destroyInstance();
    engine::Director::getInstance()->replaceScene(LoginScene::create());
}

}  // namespace mora
