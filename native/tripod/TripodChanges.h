#pragma once
// The change of the own role's tripod ("tripod"), written into the one record the store
// keeps, so a screen holding it sees the answer.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class TripodChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool tripod(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
