/*
 * Registers the readers of the two PK lists. Each passes the shared list reader an element parser
 * and the GlobalData member to fill, and returns its result unchanged.
 */
#include "native/pk/PkChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void PkChanges::addReaders(ChangeReaderTable& table) {
    table.add("pkPlayers", pkPlayers);
    table.add("pkRecords", pkRecords);
}

bool PkChanges::pkPlayers(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, PkPlayer::fromJson, &GlobalData::pkPlayers_, out);
}

bool PkChanges::pkRecords(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, PKRecordItem::fromJson, &GlobalData::pkRecords_, out);
}

}  // namespace mora
