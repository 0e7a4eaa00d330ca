#pragma once
// The changes of the equipment bag and of the pieces the role wears.
#include "native/equip/EquipItem.h"
#include "native/store/PieceReader.h"

namespace mora {

class ChangeReaderTable;

class EquipChanges {
public:
    static void addReaders(ChangeReaderTable& table);
    // Equipment pieces as the wire lists them (another player's worn pieces use it too).
    static const PieceReader<EquipItem>& pieces();

private:
    static bool equipBag(Json& value, StoreChanges::Change& out);
    static bool equipMerge(Json& value, StoreChanges::Change& out);
    static bool equipRemove(Json& value, StoreChanges::Change& out);
    static bool wearEquip(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
