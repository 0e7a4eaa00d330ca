#pragma once
// The change of the list of arena opponents or ranking entries.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ArenaChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool gladiators(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
