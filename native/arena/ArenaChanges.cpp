/*
 * Ties the key "gladiators" to a reader that passes GladiatorData::fromJson and the store's list
 * to FieldChange::list.
 */
#include "native/arena/ArenaChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void ArenaChanges::addReaders(ChangeReaderTable& table) {
    table.add("gladiators", gladiators);
}

bool ArenaChanges::gladiators(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, GladiatorData::fromJson, &GlobalData::gladiators_, out);
}

}  // namespace mora
