#include "native/family/FamilyChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void FamilyChanges::addReaders(ChangeReaderTable& table) {
    table.add("familyList", familyList);
    table.add("myFamily", myFamily);
    table.add("familyMembers", familyMembers);
    table.add("familyApplyers", familyApplyers);
    table.add("familyShop", familyShop);
    table.add("familyCard", familyCard);
    table.add("roleGuard", roleGuard);
    table.add("familyContribute", familyContribute);
}

bool FamilyChanges::familyList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyItem::fromJson, &GlobalData::familyList_, out);
}

bool FamilyChanges::myFamily(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, FamilyItem::fromJson, &GlobalData::myFamily_, out);
}

bool FamilyChanges::familyMembers(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyMemberItem::fromJson, &GlobalData::familyMembers_, out);
}

bool FamilyChanges::familyApplyers(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyMemberItem::fromJson, &GlobalData::familyApplyers_, out);
}

bool FamilyChanges::familyShop(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, FamilyShopShowItem::fromJson, &GlobalData::familyShop_, out);
}

bool FamilyChanges::familyCard(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, FamilyCard::fromJson, &GlobalData::familyCard_, out);
}

bool FamilyChanges::roleGuard(Json& value, StoreChanges::Change& out) {
    return FieldChange::record(value, RoleGuardInfo::fromJson, &GlobalData::roleGuard_, out);
}

bool FamilyChanges::familyContribute(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::familyContribute_, out);
}

}  // namespace mora
