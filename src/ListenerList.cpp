/*
 * Registers callbacks for named events and keeps their handles together with the dispatcher that
 * issued them. Both add overloads wrap the callback to one signature and go through addListener.
 * Removal and counting first ask owningDispatcher whether that dispatcher is still the running
 * one; if it is not, no handle is looked up.
 */
#include "src/ListenerList.h"

#include "engine/core/Director.h"

namespace mora {

engine::EventDispatcher* ListenerList::owningDispatcher() const {
    // Teardown may come after the director is gone; its dispatcher took everything with it.
    engine::Director* director = engine::Director::instanceIfAny();
    engine::EventDispatcher* current = director ? &director->getEventDispatcher() : nullptr;
    // Only the addresses are compared. dispatcher_ is not dereferenced, since the director that
    // owned it may be gone.
    return current == dispatcher_ ? current : nullptr;
}

void ListenerList::add(const std::string& event, std::function<void()> callback) {
    addListener(event,
                [callback = std::move(callback)](const engine::EventCustom&) { callback(); });
}

void ListenerList::add(const std::string& event, std::function<void(std::optional<int>)> callback) {
    addListener(event, [callback = std::move(callback)](const engine::EventCustom& e) {
        callback(e.payload);
    });
}

void ListenerList::addListener(const std::string& event,
                               std::function<void(const engine::EventCustom&)> callback) {
    engine::Director* director = engine::Director::instanceIfAny();
    if (!director) return;
    engine::EventDispatcher* dispatcher = &director->getEventDispatcher();
    // One list holds the handles of one dispatcher at a time, so older handles are dropped before
    // the first new one is stored.
    if (dispatcher != dispatcher_) {
        handles_.clear();
        dispatcher_ = dispatcher;
    }
    handles_.push_back(dispatcher->addCustomListener(event, std::move(callback), 1));
}

void ListenerList::removeAll() {
    if (engine::EventDispatcher* dispatcher = owningDispatcher())
        for (engine::ListenerHandle handle : handles_) dispatcher->removeListener(handle);
    handles_.clear();
    // The list can be used again after this: the next add records the dispatcher anew.
    dispatcher_ = nullptr;
}

size_t ListenerList::liveCount() const {
    engine::EventDispatcher* dispatcher = owningDispatcher();
    if (!dispatcher) return 0;
    size_t n = 0;
    for (engine::ListenerHandle handle : handles_) n += dispatcher->hasListener(handle) ? 1 : 0;
    return n;
}

}  // namespace mora
