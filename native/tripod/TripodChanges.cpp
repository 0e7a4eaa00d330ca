/*
 * Parses the tripod change into a fresh record and, when applied, copies its fields over the
 * store's own, so a refused change leaves that record untouched.
 */
#include "native/tripod/TripodChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/GlobalData.h"

namespace mora {

void TripodChanges::addReaders(ChangeReaderTable& table) {
    table.add("tripod", tripod);
}

bool TripodChanges::tripod(Json& value, StoreChanges::Change& out) {
    engine::RefPtr<TripodData> fresh = TripodData::fromWire(value);
    if (!fresh) return false;
    out.apply = [fresh](GlobalData& g) { g.tripod_->assign(*fresh); };
    return true;
}

}  // namespace mora
