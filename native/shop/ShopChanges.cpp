/*
 * Reads the shop's changes from a server answer. A reader checks the JSON and leaves the store
 * update in the change it fills, to be run later.
 */
#include "native/shop/ShopChanges.h"

#include <algorithm>

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

engine::RefPtr<HadBuyItem> hadBuyFrom(const Json& e) {
    int id = 0;
    int left = 0;
    // JsonRead::field accepts an absent key, so an entry without "leftNumber" counts as 0 left.
    if (!e.is_object() || !JsonRead::field(e, "mallItemId", id) ||
        !JsonRead::field(e, "leftNumber", left)) {
        return nullptr;
    }
    return engine::makeRef<HadBuyItem>(id, left);
}

}  // namespace

void ShopChanges::addReaders(ChangeReaderTable& table) {
    table.add("vipBought", vipBought);
    table.add("hadBuy", hadBuy);
}

bool ShopChanges::vipBought(Json& value, StoreChanges::Change& out) {
    std::vector<int> levels;
    if (!JsonRead::intArray(value, levels)) return false;
    out.apply = [levels](GlobalData& g) {
        // Every row is set, so the list is the full state: {0, 2} also clears level 1.
        for (const auto& row : g.config_.vip()) {
            row->setIsBuy(std::find(levels.begin(), levels.end(), row->getLevel()) != levels.end());
        }
    };
    return true;
}

bool ShopChanges::hadBuy(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, hadBuyFrom, &GlobalData::hadBuy_, out);
}

}  // namespace mora
