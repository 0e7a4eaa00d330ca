#pragma once
// Repeating timers advanced by the director's frame delta. A timer bound to a node pauses
// while the node is out of the running tree and is dropped when the node is destroyed.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;
using TimerHandle = uint64_t;
constexpr unsigned kRepeatForever = 0xffffffffu;

class Scheduler {
public:
    // Runs fn(elapsed) every `interval` seconds (0: every frame), first after `delay`
    // seconds (then every interval), `repeat` more times after the first run
    // (kRepeatForever: until cancelled). target may be null for a global timer.
    TimerHandle schedule(std::function<void(float)> fn, Node* target, float interval,
                         unsigned repeat = kRepeatForever, float delay = 0.f);
    // Runs fn once after `delay` seconds.
    TimerHandle scheduleOnce(std::function<void()> fn, Node* target, float delay);
    void unschedule(TimerHandle handle);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(TimerHandle handle) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    size_t timerCount() const;

    // Advances every timer by dt; called by the director once per frame.
    void update(float dt);

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Timer;
    std::vector<Timer*> timers_;
    // Timers made during update() join after it, so they start counting next frame.
    std::vector<Timer*> added_;
    std::unordered_set<const Node*> paused_;
    uint64_t nextHandle_ = 1;
    bool updating_ = false;
    void purge();
    Timer* find(TimerHandle handle) const;
};

}  // namespace engine
