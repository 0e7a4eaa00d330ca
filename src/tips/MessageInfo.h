#pragma once
// The global listener that shows the ready text of the native layer's "Message_Info".
#include "engine/core/EventDispatcher.h"

namespace mora {

class MessageInfo {
public:
    // Adds the "Message_Info" listener at priority 1.
    static engine::ListenerHandle registerEventListener();
};

}  // namespace mora
