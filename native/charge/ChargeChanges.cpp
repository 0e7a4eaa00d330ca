/*
 * Reads the list of bought tier codes and, when applied, puts it in the store in place of the old
 * one.
 */
#include "native/charge/ChargeChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/GlobalData.h"

namespace mora {

void ChargeChanges::addReaders(ChangeReaderTable& table) {
    table.add("orderList", orderList);
}

bool ChargeChanges::orderList(Json& value, StoreChanges::Change& out) {
    std::vector<int> codes;
    if (!JsonRead::intArray(value, codes)) return false;
    out.apply = [codes = std::move(codes)](GlobalData& g) {
        // The set drops repeated codes, and an empty list clears the store's.
        g.orderList_ = std::set<int>(codes.begin(), codes.end());
    };
    return true;
}

}  // namespace mora
