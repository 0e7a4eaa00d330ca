#pragma once
// Base of the data handlers: keeps the handles of the listeners a handler registers, so its
// destroyInstance removes exactly those and leaves other owners' listeners of the same
// events in place.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "src/ListenerList.h"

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
    ListenerList listeners_;
};

}  // namespace mora
