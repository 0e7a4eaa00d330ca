#pragma once
// Base of the data handlers: keeps the handles of the listeners a handler registers, so its
// destroyInstance removes exactly those and leaves other owners' listeners of the same
// events in place.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Ref.h"

namespace mora {

class DataHandler : public engine::Ref {
public:
    // Listeners this handler holds in the running dispatcher.
    size_t listenerCount() const;

protected:
    DataHandler() = default;
    ~DataHandler() override;

    // Priority 1, like every handler listener. The relay runs with the handler kept alive.
    void listen(const std::string& event, std::function<void()> relay);
    void removeListeners();

private:
    engine::EventDispatcher* currentDispatcher() const;

    // Handles belong to the dispatcher they were made in; a later director's dispatcher
    // (tests make one per case) never sees them.
    engine::EventDispatcher* dispatcher_ = nullptr;
    std::vector<engine::ListenerHandle> listeners_;
};

}  // namespace mora
