#pragma once
// The changes of recharging: the codes of the tiers the role has bought ("orderList").
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ChargeChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool orderList(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
