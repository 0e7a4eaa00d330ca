#pragma once
// The global listener that turns the native layer's "Error_Info" into a toast.
#include <optional>
#include <string_view>

#include "engine/core/EventDispatcher.h"

namespace mora {

class ErrorInfo {
public:
    // Adds the "Error_Info" listener at priority 1; the login scene calls it after clearing
    // every listener, so one stays active.
    static engine::ListenerHandle registerEventListener();

    // What the player sees for an "Error_Info" message: the text of its code, or nothing for
    // a code without one or a message that is not a number.
    static std::optional<std::string_view> tipsText(std::string_view message);
};

}  // namespace mora
