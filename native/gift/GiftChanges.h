#pragma once
// The changes of the achievements and the discount shop: the achievement rows shown
// ("achieveList") and today's offers ("discountList"). The claim's award ("achieveAward")
// is read with the city war's changes, which share it.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class GiftChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool achieveList(Json& value, StoreChanges::Change& out);
    static bool discountList(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
