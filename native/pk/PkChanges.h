#pragma once
// The changes of the PK candidate list and the PK records.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class PkChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool pkPlayers(Json& value, StoreChanges::Change& out);
    static bool pkRecords(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
