#pragma once
// The family's change kinds: the directory, the own family, its members and applicants, its
// shop and card, the own role's guard counters and its contribution, the city war's data and
// matches, and the award of the last claim.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class FamilyChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool familyList(Json& value, StoreChanges::Change& out);
    static bool myFamily(Json& value, StoreChanges::Change& out);
    static bool familyMembers(Json& value, StoreChanges::Change& out);
    static bool familyApplyers(Json& value, StoreChanges::Change& out);
    static bool familyShop(Json& value, StoreChanges::Change& out);
    static bool familyCard(Json& value, StoreChanges::Change& out);
    static bool roleGuard(Json& value, StoreChanges::Change& out);
    static bool familyContribute(Json& value, StoreChanges::Change& out);
    static bool familyBattle(Json& value, StoreChanges::Change& out);
    static bool familyBattleMatches(Json& value, StoreChanges::Change& out);
    static bool achieveAward(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
