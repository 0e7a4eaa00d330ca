#pragma once
// Work that other threads (network, decoders, HTTP) hand to the frame thread. The director
// drains it at the start of every frame, in the order of posting.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Thread-safe.
    void post(std::function<void()> fn);
    // Runs everything posted so far (work posted while draining runs next frame).
    // Returns how many closures ran. Main thread only.
    size_t drain();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
