#include "engine/services/BackgroundTasks.h"

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {

BackgroundTasks& BackgroundTasks::instance() {
    static BackgroundTasks tasks;
    return tasks;
}

BackgroundTasks::BackgroundTasks() {
    // Tasks post to the main-thread queue until they return; constructing the queue first
    // makes it outlive this object at exit, when the destructor waits for them.
    MainThreadQueue::instance();
}

BackgroundTasks::~BackgroundTasks() {
    shutdown();
}

bool BackgroundTasks::run(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        ++active_;
    }
    try {
        std::thread([this, task = std::move(fn)]() mutable {
            task();
            // Captures go before the task counts as done: they may hold the last reference
            // to state that the waiter is about to tear down.
            task = nullptr;
            std::lock_guard lock(mutex_);
            if (--active_ == 0) idle_.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        log("background task not started: %s", e.what());
        std::lock_guard lock(mutex_);
        if (--active_ == 0) idle_.notify_all();
        return false;
    }
    return true;
}

void BackgroundTasks::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return active_ == 0; });
}

void BackgroundTasks::shutdown() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    waitIdle();
}

void BackgroundTasks::restart() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

int BackgroundTasks::active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

}  // namespace engine
