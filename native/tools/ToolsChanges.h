#pragma once
// The changes of the tools bag: the whole bag, or the new counts of some stacks.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ToolsChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool tools(Json& value, StoreChanges::Change& out);
    static bool toolsMerge(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
