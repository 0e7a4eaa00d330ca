#pragma once
// The changes of fighting: the record of the last fight, the gains of the time away, the map
// fought on and the auto-sell flags.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class BattleChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool battle(Json& value, StoreChanges::Change& out);
    static bool offline(Json& value, StoreChanges::Change& out);
    static bool lastLoginMapId(Json& value, StoreChanges::Change& out);
    static bool colorSettings(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
