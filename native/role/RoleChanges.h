#pragma once
// The changes of the own role (the live record, replaced or merged) and of another player's
// record with what that player wears.
#include "native/role/RoleData.h"
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class RoleChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool role(Json& value, StoreChanges::Change& out);
    static bool roleMerge(Json& value, StoreChanges::Change& out);
    static bool playerData(Json& value, StoreChanges::Change& out);
    static bool useLuckState(Json& value, StoreChanges::Change& out);
    static bool update(Json& value, void (RoleData::*write)(const RoleData::Update&),
                       StoreChanges::Change& out);
};

}  // namespace mora
