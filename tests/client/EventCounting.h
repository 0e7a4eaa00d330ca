#pragma once
// For a fixture's tests: how many listeners an event has, and counters of an event's
// dispatches from the moment a test asks.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace mora::test {

class EventCounting {
protected:
    static size_t listeners(const std::string& event) {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    }
    // Counts the dispatches of an event from now on.
    size_t* counting(const std::string& event) {
        counters_.push_back(std::make_unique<size_t>(0));
        size_t* count = counters_.back().get();
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            event, [count](const engine::EventCustom&) { ++*count; });
        return count;
    }

private:
    std::vector<std::unique_ptr<size_t>> counters_;
};

}  // namespace mora::test
