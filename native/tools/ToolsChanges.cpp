/*
 * Turns the two bag changes of an answer into store updates in two steps. A reader first checks
 * the whole list and copies it into plain stacks; the closure it leaves behind touches the store
 * only when it is run. A malformed entry thus refuses the change before the bag has been altered.
 */
#include "native/tools/ToolsChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

struct ToolsStack {
    int toolsId = 0;
    int quantity = 0;
};

bool readStacks(const Json& value, std::vector<ToolsStack>& out) {
    if (!value.is_array()) return false;
    for (const auto& e : value) {
        ToolsStack s;
        if (!e.is_object() || !JsonRead::field(e, "toolsId", s.toolsId) ||
            !JsonRead::field(e, "quantity", s.quantity)) {
            return false;
        }
        out.push_back(s);
    }
    return true;
}

}  // namespace

void ToolsChanges::addReaders(ChangeReaderTable& table) {
    table.add("tools", tools);
    table.add("toolsMerge", toolsMerge);
}

bool ToolsChanges::tools(Json& value, StoreChanges::Change& out) {
    std::vector<ToolsStack> stacks;
    if (!readStacks(value, stacks)) return false;
    // The stacks are captured by value, because the closure runs after this function has returned.
    out.apply = [stacks](GlobalData& g) {
        g.tools_.clear();
        for (const auto& s : stacks) {
            // A stack sent with a count of 0 or less is left out, so the new bag holds no empty
            // stacks.
            if (s.quantity > 0)
                g.tools_.push_back(
                    ToolsItem::stack(s.toolsId, s.quantity, g.config_.toolsById(s.toolsId)));
        }
    };
    return true;
}

bool ToolsChanges::toolsMerge(Json& value, StoreChanges::Change& out) {
    std::vector<ToolsStack> stacks;
    if (!readStacks(value, stacks)) return false;
    out.apply = [stacks](GlobalData& g) {
        for (const auto& s : stacks) {
            // The wire brings the new count but addItem takes a difference: 5 held and 3 sent
            // gives -2.
            int held = g.getToolsItemCountForId(s.toolsId);
            g.addItem(s.toolsId, s.quantity - held);
        }
    };
    return true;
}

}  // namespace mora
