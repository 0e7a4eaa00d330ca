/*
 * Registers a reader for each of two change names; a reader hands FieldChange::list the row parser
 * and the GlobalData member the list is meant for, and returns its verdict to the caller.
 */
#include "native/gift/GiftChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void GiftChanges::addReaders(ChangeReaderTable& table) {
    table.add("achieveList", achieveList);
    table.add("discountList", discountList);
}

bool GiftChanges::achieveList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, AchieveItem::fromJson, &GlobalData::showAchieve_, out);
}

bool GiftChanges::discountList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, DiscountShowItem::fromJson, &GlobalData::discountShow_, out);
}

}  // namespace mora
