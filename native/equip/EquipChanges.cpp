/*
 * Applies the server's equipment changes to the store's bag, worn slots and list of pieces that
 * have just left either. Each reader checks the JSON first and refuses the whole change if it is
 * malformed; the stored apply function later resolves the pieces against the config and the store.
 * A piece already held keeps its object and only takes new values, so pointers to it stay good
 * while it moves between the lists. The left list keeps removed pieces alive until a later bag,
 * remove or wear change replaces it.
 */
#include "native/equip/EquipChanges.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "native/store/ChangeReaderTable.h"

namespace mora {
namespace {

// Compares objects, not server ids. This works because the readers put the held object, not the
// fresh copy, into their new lists.
bool contains(const std::vector<engine::RefPtr<EquipItem>>& list, const EquipItem* record) {
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == record; });
}

}  // namespace

void EquipChanges::addReaders(ChangeReaderTable& table) {
    table.add("equipBag", equipBag);
    table.add("equipMerge", equipMerge);
    table.add("equipRemove", equipRemove);
    table.add("wearEquip", wearEquip);
}

const PieceReader<EquipItem>& EquipChanges::pieces() {
    static constexpr PieceReader<EquipItem> reader("equipId", &ConfigTables::equipById);
    return reader;
}

bool EquipChanges::wellFormed(const Json& value) {
    // The pieces read here are thrown away; only the verdict counts, since usable() reads the
    // entries again when the change is applied.
    PieceReader<EquipItem>::List check;
    return pieces().read(value, nullptr, check);
}

// Skips single bad entries with a log line instead of failing the change. The first of two pieces
// with one server id wins: ids 5, 5, 7 give 5 and 7. The value must have passed wellFormed().
EquipChanges::Records EquipChanges::usable(GlobalData& g, const Json& value, const char* kind) {
    Records out;
    std::set<int> seen;
    for (const auto& entry : value) {
        int templateId = 0;
        JsonRead::field(entry, "equipId", templateId);
        const EquipItem* templ = g.config().equipById(templateId);
        auto piece = EquipItem::fromWire(entry, templ);
        if (!piece) continue;  // wellFormed() let only readable entries through
        if (!templ) {
            engine::log("%s: piece %d of unknown template %d skipped", kind, piece->getServerId(),
                        templateId);
        } else if (piece->getServerId() <= 0) {
            engine::log("%s: piece of template %d without a server id skipped", kind, templateId);
        } else if (!seen.insert(piece->getServerId()).second) {
            engine::log("%s: piece %d listed twice; the second skipped", kind,
                        piece->getServerId());
        } else {
            out.push_back(piece);
        }
    }
    return out;
}

// Finds the store's object for a server id, or nullptr. The left list is searched too, so a piece
// taken off by one change and listed in the bag by the next gets its old object back. The pointer
// is borrowed: the lists own the piece.
EquipItem* EquipChanges::held(const GlobalData& g, int serverId) {
    if (EquipItem* bag = g.getEquipItemForId(serverId)) return bag;
    if (EquipItem* worn = g.getWearEquipForId(serverId)) return worn;
    for (const auto& e : g.leftEquip_) {
        if (e->getServerId() == serverId) return e.get();
    }
    return nullptr;
}

bool EquipChanges::equipBag(Json& value, StoreChanges::Change& out) {
    if (!wellFormed(value)) return false;
    // The function runs after this reader has returned, so it takes the JSON along.
    out.apply = [value = std::move(value)](GlobalData& g) {
        Records bag;
        for (auto& fresh : usable(g, value, "equipBag")) {
            // Slot 0 stands for the bag; worn pieces have slots 1 to 9.
            fresh->setSlot(0);
            engine::RefPtr<EquipItem> record = held(g, fresh->getServerId());
            if (record) {
                record->assign(*fresh);
            } else {
                record = fresh;
            }
            bag.push_back(record);
        }
        // With 1 and 2 in the bag and a new list of 2 and 3, piece 1 goes to the left list, 2
        // keeps its object and 3 comes in new.
        Records left;
        for (auto& e : g.equipBag_) {
            if (!contains(bag, e.get())) left.push_back(e);
        }
        // A worn piece the bag now lists has come off its slot.
        for (auto& worn : g.wearEquip_) {
            if (worn && contains(bag, worn.get())) worn = nullptr;
        }
        // The bag may be replaced only now, because the loop above needs the old one to find what
        // left it.
        g.equipBag_ = std::move(bag);
        g.leftEquip_ = std::move(left);
    };
    return true;
}

// Updates or adds the listed pieces and leaves all others where they are, unlike equipBag(), whose
// list is the whole bag.
bool EquipChanges::equipMerge(Json& value, StoreChanges::Change& out) {
    if (!wellFormed(value)) return false;
    out.apply = [value = std::move(value)](GlobalData& g) {
        for (auto& fresh : usable(g, value, "equipMerge")) {
            EquipItem* record = held(g, fresh->getServerId());
            // held() also finds pieces in the left list; those fail this test and go back into the
            // bag below.
            if (record && (g.getEquipItemForId(record->getServerId()) ||
                           g.getWearEquipForId(record->getServerId()))) {
                // Where the piece is stays the store's: a worn piece stays on its slot.
                const int slot = record->getSlot();
                record->assign(*fresh);
                record->setSlot(slot);
                continue;
            }
            fresh->setSlot(0);
            if (record) {
                record->assign(*fresh);
                // Added to the bag before it is erased from the left list, whose reference may be
                // the last one to the piece.
                g.equipBag_.push_back(record);
                std::erase_if(g.leftEquip_, [&](const auto& e) { return e.get() == record; });
            } else {
                g.equipBag_.push_back(fresh);
            }
        }
    };
    return true;
}

// Takes pieces out of the bag only; the id of a worn piece is logged and skipped. So is the second
// of two equal ids, as the first has already emptied its place.
bool EquipChanges::equipRemove(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!JsonRead::intArray(value, ids)) return false;
    out.apply = [ids](GlobalData& g) {
        Records left;
        for (int id : ids) {
            auto it = std::find_if(g.equipBag_.begin(), g.equipBag_.end(),
                                   [&](const auto& e) { return e->getServerId() == id; });
            if (it == g.equipBag_.end()) {
                engine::log("equipRemove: piece %d is not in the bag; skipped", id);
                continue;
            }
            // The reference is copied before erase() makes the iterator invalid.
            left.push_back(*it);
            g.equipBag_.erase(it);
        }
        // Earlier left pieces are let go here, even when no id matched.
        g.leftEquip_ = std::move(left);
    };
    return true;
}

bool EquipChanges::wearEquip(Json& value, StoreChanges::Change& out) {
    if (!wellFormed(value)) return false;
    out.apply = [value = std::move(value)](GlobalData& g) {
        // Indexed by slot number, so place 0 stays empty.
        std::array<engine::RefPtr<EquipItem>, 10> slots;
        for (auto& fresh : usable(g, value, "wearEquip")) {
            const int slot = fresh->getSlot();
            if (slot < 1 || slot > 9) {
                engine::log("wearEquip: piece %d on unknown slot %d skipped", fresh->getServerId(),
                            slot);
                continue;
            }
            auto& place = slots[static_cast<size_t>(slot)];
            // The first piece listed for a slot keeps it. The skipped one is not moved, so a bag
            // piece stays in the bag.
            if (place) {
                engine::log("wearEquip: piece %d on slot %d, which is taken; skipped",
                            fresh->getServerId(), slot);
                continue;
            }
            engine::RefPtr<EquipItem> record = held(g, fresh->getServerId());
            if (record) {
                record->assign(*fresh);
            } else {
                record = fresh;
            }
            place = record;
        }
        // A piece no longer worn goes to the left list, not to the bag; it appears there once a
        // bag or merge change lists it.
        Records left;
        for (auto& worn : g.wearEquip_) {
            if (worn && !std::any_of(slots.begin(), slots.end(),
                                     [&](const auto& s) { return s.get() == worn.get(); })) {
                left.push_back(worn);
            }
        }
        // A bag piece now worn has left the bag.
        std::erase_if(g.equipBag_, [&](const auto& e) {
            return std::any_of(slots.begin(), slots.end(),
                               [&](const auto& s) { return s.get() == e.get(); });
        });
        g.wearEquip_ = slots;
        // This needs the bag as already trimmed above, so that a piece still in it is not listed
        // as left too.
        std::erase_if(left, [&](const auto& e) { return contains(g.equipBag_, e.get()); });
        g.leftEquip_ = std::move(left);
    };
    return true;
}

}  // namespace mora
