/*
 * Ties a handler's event listeners to its lifetime, dropping them at destruction at the latest.
 */
#include "src/DataHandler.h"

namespace mora {

DataHandler::~DataHandler() {
    removeListeners();
}

size_t DataHandler::listenerCount() const {
    return listeners_.liveCount();
}

void DataHandler::listen(const std::string& event, std::function<void()> relay) {
    listeners_.add(event, [this, relay = std::move(relay)] {
        // Without this, a relay releasing the last reference would destroy the handler mid-call.
        engine::RefPtr<DataHandler> keep(this);
        relay();
    });
}

void DataHandler::removeListeners() {
    listeners_.removeAll();
}

}  // namespace mora
