#pragma once
// The changes of buying: the VIP gifts bought and today's purchases left in the mall.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ShopChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool vipBought(Json& value, StoreChanges::Change& out);
    static bool hadBuy(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
