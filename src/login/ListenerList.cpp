#include "src/login/ListenerList.h"

#include "engine/core/Director.h"

namespace mora {

void ListenerList::add(const std::string& event, std::function<void()> callback) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    handles_.push_back(dispatcher.addCustomListener(
        event, [callback = std::move(callback)](const engine::EventCustom&) { callback(); }, 1));
}

void ListenerList::removeAll() {
    // Teardown may come after the director is gone; its dispatcher took everything with it.
    if (engine::Director* director = engine::Director::instanceIfAny()) {
        auto& dispatcher = director->getEventDispatcher();
        for (engine::ListenerHandle handle : handles_) dispatcher.removeListener(handle);
    }
    handles_.clear();
}

}  // namespace mora
