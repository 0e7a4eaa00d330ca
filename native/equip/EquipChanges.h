#pragma once
// The changes of the equipment bag and of the pieces the role wears. Each piece keeps one
// record for as long as the role holds it: an answer that lists a held server id again
// updates that record in place (EquipItem::assign), so a screen that keeps a record sees the
// answer, and a record moves between the bag and the slots rather than being made anew.
// Within an answer, a piece one change let go (the bag listed without it, say) is found
// again by the next change that lists it. Entries the store cannot hold (an unknown
// template, a server id of 0 or one listed twice, a slot outside 1-9, a removal of a piece
// the bag lacks) are logged and skipped; a value of the wrong shape refuses the answer.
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
    using Records = std::vector<engine::RefPtr<EquipItem>>;

    static bool equipBag(Json& value, StoreChanges::Change& out);
    static bool equipMerge(Json& value, StoreChanges::Change& out);
    static bool equipRemove(Json& value, StoreChanges::Change& out);
    static bool wearEquip(Json& value, StoreChanges::Change& out);

    // The value is a list of pieces of the right shape (checked off the main thread).
    static bool wellFormed(const Json& value);
    // Each entry as a record on its template, skipping those the store cannot hold.
    static Records usable(GlobalData& g, const Json& value, const char* kind);
    // The store's record of the piece: in the bag, on a slot, or let go by the last change.
    static EquipItem* held(const GlobalData& g, int serverId);
};

}  // namespace mora
