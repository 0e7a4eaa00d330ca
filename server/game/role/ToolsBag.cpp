/*
 * Counts, adds and spends item stacks in a role's state. Both changes go through add(), which
 * keeps the total in range and creates a missing list or stack.
 */
#include "server/game/role/ToolsBag.h"

#include <algorithm>
#include <climits>

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

// Json is json or const json, so one lookup serves reading and writing.
template <class Json>
Json* stackOf(Json& state, int toolsId) {
    // find() rather than operator[], so looking up an item does not create the list.
    auto stacks = state.find("tools");
    if (stacks == state.end() || !stacks->is_array()) return nullptr;
    for (auto& stack : *stacks) {
        if (StoredJson::integer(stack, "toolsId") == toolsId) return &stack;
    }
    return nullptr;
}

}  // namespace

int64_t ToolsBag::quantity(const json& state, int toolsId) {
    const json* stack = stackOf(state, toolsId);
    return stack ? std::max<int64_t>(StoredJson::integer(*stack, "quantity"), 0) : 0;
}

int64_t ToolsBag::add(json& state, int toolsId, int64_t count) {
    // Clamped at both ends: 3 held and a count of -5 gives 0, not -2.
    const int64_t total = std::clamp<int64_t>(quantity(state, toolsId) + count, 0, INT32_MAX);
    if (json* stack = stackOf(state, toolsId)) {
        (*stack)["quantity"] = total;
        return total;
    }
    json& stacks = state["tools"];
    if (!stacks.is_array()) stacks = json::array();
    stacks.push_back({{"toolsId", toolsId}, {"quantity", total}});
    return total;
}

bool ToolsBag::spend(json& state, int toolsId, int64_t count) {
    // A negative count is refused because add() would turn it into a gain.
    if (count < 0 || quantity(state, toolsId) < count) return false;
    add(state, toolsId, -count);
    return true;
}

}  // namespace mserver
