#include "native/soul/SoulChanges.h"

#include "native/store/ChangeReaderTable.h"

namespace mora {

void SoulChanges::addReaders(ChangeReaderTable& table) {
    table.add("soulBag", soulBag);
    table.add("wearSoul", wearSoul);
}

const PieceReader<SoulItem>& SoulChanges::pieces() {
    static constexpr PieceReader<SoulItem> reader("soulId", &ConfigTables::soulById);
    return reader;
}

bool SoulChanges::soulBag(Json& value, StoreChanges::Change& out) {
    return pieces().bag(value, &GlobalData::soulBag_, out);
}

bool SoulChanges::wearSoul(Json& value, StoreChanges::Change& out) {
    return pieces().worn(value, &GlobalData::wearSoul_, out);
}

}  // namespace mora
