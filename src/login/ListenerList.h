#pragma once
// The named-event listeners one screen registered, removed together when it closes. Only
// these handles go: other owners of the same event keep theirs.
#include <functional>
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
    void removeAll();
    bool empty() const { return handles_.empty(); }
    size_t size() const { return handles_.size(); }

private:
    std::vector<engine::ListenerHandle> handles_;
};

}  // namespace mora
