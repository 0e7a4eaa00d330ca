#pragma once
// The named-event listeners one owner (a screen, a data handler) registered, removed together
// when it closes. Only these handles go: other owners of the same event keep theirs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"

namespace mora {

class ListenerList {
public:
    ListenerList() = default;
    ~ListenerList() { removeAll(); }
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Registers at the fixed priority 1 the client uses for every named event.
    void add(const std::string& event, std::function<void()> callback);
    // For the events that carry a tag: the callback gets it, or nothing when it came without.
    void add(const std::string& event, std::function<void(std::optional<int>)> callback);
    void removeAll();
    bool empty() const { return handles_.empty(); }
    size_t size() const { return handles_.size(); }
    // How many of the handles the running dispatcher still holds.
    size_t liveCount() const;

private:
    engine::EventDispatcher* owningDispatcher() const;
    void addListener(const std::string& event,
                     std::function<void(const engine::EventCustom&)> callback);

    // Handles belong to the dispatcher they were made in; a later director's dispatcher
    // (tests make one per case) never sees them.
    engine::EventDispatcher* dispatcher_ = nullptr;
    std::vector<engine::ListenerHandle> handles_;
};

}  // namespace mora
