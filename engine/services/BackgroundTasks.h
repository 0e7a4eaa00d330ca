#pragma once
// Runs work off the frame thread (HTTP requests, update downloads and unpacking). Each task
// gets a thread of its own; shutdown waits for the running ones, so no task outlives the
// objects it posts to. Tasks must watch their own cancel flag to end quickly.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace engine {

class BackgroundTasks {
public:
    static BackgroundTasks& instance();

    // Starts fn on a new thread. After shutdown() nothing starts and false is returned.
    bool run(std::function<void()> fn);
    // Blocks until every task that was started has returned.
    void waitIdle();
    // Refuses new tasks and waits for the running ones (end of the client, test teardown).
    void shutdown();
    // Accepts tasks again after shutdown() (tests that tear down and start again).
    void restart();
    int active() const;

    ~BackgroundTasks();

private:
    BackgroundTasks();
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int active_ = 0;
    bool closed_ = false;
};

}  // namespace engine
