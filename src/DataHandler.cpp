#include "src/DataHandler.h"

#include "engine/core/Director.h"

namespace mora {

DataHandler::~DataHandler() {
    removeListeners();
}

engine::EventDispatcher* DataHandler::currentDispatcher() const {
    engine::Director* director = engine::Director::instanceIfAny();
    return director ? &director->getEventDispatcher() : nullptr;
}

size_t DataHandler::listenerCount() const {
    engine::EventDispatcher* d = currentDispatcher();
    if (!d || d != dispatcher_) return 0;
    size_t n = 0;
    for (engine::ListenerHandle h : listeners_) n += d->hasListener(h) ? 1 : 0;
    return n;
}

void DataHandler::listen(const std::string& event, std::function<void()> relay) {
    engine::EventDispatcher* d = currentDispatcher();
    if (!d) return;
    if (d != dispatcher_) {
        listeners_.clear();
        dispatcher_ = d;
    }
    listeners_.push_back(d->addCustomListener(
        event,
        [this, relay = std::move(relay)](const engine::EventCustom&) {
            engine::RefPtr<DataHandler> keep(this);
            relay();
        },
        1));
}

void DataHandler::removeListeners() {
    engine::EventDispatcher* d = currentDispatcher();
    if (d && d == dispatcher_)
        for (engine::ListenerHandle h : listeners_) d->removeListener(h);
    listeners_.clear();
    dispatcher_ = nullptr;
}

}  // namespace mora
