#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mserver {

// The tools stacks of a role's state: "tools", a list of {"toolsId", "quantity"}.
class ToolsBag {
public:
    // 0 for an item the role has no stack of.
    static int64_t quantity(const nlohmann::json& state, int toolsId);
    // Adds count pieces to the item's stack, making the stack when there is none; a stack
    // stays within the wire's 32-bit range. Returns the stack's new quantity.
    static int64_t add(nlohmann::json& state, int toolsId, int64_t count);
    // Takes count pieces from the item's stack; false, changing nothing, when the role holds
    // fewer. A stack spent to 0 stays listed at 0, which the client reads as gone.
    static bool spend(nlohmann::json& state, int toolsId, int64_t count);
};

}  // namespace mserver
