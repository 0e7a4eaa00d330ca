/*
 * Passes named events, with or without a number, to the dispatcher of the director found at each
 * call.
 */
#include "src/DispatchEvent.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace mora {

void dispatchEvent(const std::string& name) {
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom(name);
}

void dispatchEvent(const std::string& name, int payload) {
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom(name, payload);
}

}  // namespace mora
