#pragma once
// The change of the chat lists (world and system) with the newest line of both.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ChatChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool chat(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
