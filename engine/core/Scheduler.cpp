/*
 * Runs timer callbacks from a per-frame delta. Timers are heap objects owned by two lists:
 * scheduling appends to the main list, or to a side list while update() is walking the main one,
 * and cancelling only sets a flag that lookups and the loop respect. purge() then merges the side
 * list and frees the flagged timers, at the end of update() or at once when the cancel came from
 * outside it. A callback can therefore add timers or cancel its own without moving or freeing what
 * the loop is using.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {
namespace {

// Frame deltas are floats; a timer due within this margin fires now rather than a frame late.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

struct Scheduler::Timer {
    TimerHandle handle = 0;
    std::function<void(float)> fn;
    Node* target = nullptr;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;  // runs left after the next one (kRepeatForever: no limit)
    double elapsed = 0;
    bool waitingForDelay = false;
    bool cancelled = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
    for (Timer* t : added_) delete t;
}

TimerHandle Scheduler::schedule(std::function<void(float)> fn, Node* target, float interval,
                                unsigned repeat, float delay) {
    // Handle 0 means nothing was scheduled; real handles start at 1.
    if (!fn) return 0;
    auto* t = new Timer;
    t->handle = nextHandle_++;
    t->fn = std::move(fn);
    t->target = target;
    t->interval = std::max(0.f, interval);
    t->delay = std::max(0.f, delay);
    t->repeat = repeat;
    t->waitingForDelay = delay > 0;
    (updating_ ? added_ : timers_).push_back(t);
    return t->handle;
}

TimerHandle Scheduler::scheduleOnce(std::function<void()> fn, Node* target, float delay) {
    if (!fn) return 0;
    // Interval 0 with repeat 0 makes the first run also the last, so only the delay decides when
    // it fires.
    return schedule([fn = std::move(fn)](float) { fn(); }, target, 0.f, 0, delay);
}

Scheduler::Timer* Scheduler::find(TimerHandle handle) const {
    for (Timer* t : timers_)
        if (t->handle == handle && !t->cancelled) return t;
    for (Timer* t : added_)
        if (t->handle == handle && !t->cancelled) return t;
    return nullptr;
}

void Scheduler::unschedule(TimerHandle handle) {
    if (Timer* t = find(handle)) t->cancelled = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target) return;
    for (Timer* t : timers_)
        if (t->target == target) t->cancelled = true;
    for (Timer* t : added_)
        if (t->target == target) t->cancelled = true;
    // The set is keyed by address, so a leftover entry would make a later node at the same address
    // start out paused.
    paused_.erase(target);
    if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) t->cancelled = true;
    for (Timer* t : added_) t->cancelled = true;
    paused_.clear();
    if (!updating_) purge();
}

bool Scheduler::isScheduled(TimerHandle handle) const {
    return find(handle) != nullptr;
}

void Scheduler::pauseTarget(Node* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(Node* target) {
    paused_.erase(target);
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return paused_.count(target) != 0;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (Timer* t : timers_) n += !t->cancelled;
    for (Timer* t : added_) n += !t->cancelled;
    return n;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Index loop: callbacks may schedule (goes to added_) or cancel (flag only).
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i];
        if (t->cancelled) continue;
        // A skipped timer gains no elapsed time, so it resumes where it stopped instead of
        // catching up.
        if (t->target && (!t->target->isRunning() || paused_.count(t->target))) continue;
        // The callback may drop the last other reference to the target, which is still read after
        // the call.
        RefPtr<Node> keep(t->target);
        t->elapsed += dt;
        // An every-frame timer fires once per frame; others catch up on long frames.
        bool everyFrame = t->interval <= 0;
        // With interval 0.1 and dt 0.25 this runs twice, passing 0.1 each time, and carries 0.05
        // into the next frame.
        while (!t->cancelled) {
            double due = t->waitingForDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) break;
            // The margin lets a timer fire slightly early, which would leave a negative remainder
            // without the clamp.
            t->elapsed = std::max(0.0, t->elapsed - due);
            float arg = everyFrame ? dt : static_cast<float>(t->interval);
            if (t->waitingForDelay) arg = static_cast<float>(t->delay);
            t->waitingForDelay = false;
            // repeat 2 gives three runs: it counts 2, 1, 0, and the run that finds 0 is the last.
            bool last = t->repeat == 0;
            if (!last && t->repeat != kRepeatForever) --t->repeat;
            // Flagged before the call, so isScheduled() is already false inside the final
            // callback.
            if (last) t->cancelled = true;
            t->fn(arg);
            // Here the due time is 0, so without the break an unlimited timer would loop forever.
            if (everyFrame) {
                t->elapsed = 0;
                break;
            }
            // If the callback took the target out of the running tree, the remaining catch-up runs
            // wait in elapsed.
            if (t->target && !t->target->isRunning()) break;
        }
    }
    updating_ = false;
    purge();
}

void Scheduler::purge() {
    // Merging comes first so that timers both added and cancelled during one update are freed here
    // too.
    if (!added_.empty()) {
        timers_.insert(timers_.end(), added_.begin(), added_.end());
        added_.clear();
    }
    // Deleting a timer destroys its closure, which may unschedule again: detach first.
    std::vector<Timer*> dead;
    std::erase_if(timers_, [&dead](Timer* t) {
        if (!t->cancelled) return false;
        dead.push_back(t);
        return true;
    });
    for (Timer* t : dead) delete t;
}

}  // namespace engine
