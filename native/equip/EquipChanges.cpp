#include "native/equip/EquipChanges.h"

#include <algorithm>

#include "native/store/ChangeReaderTable.h"

namespace mora {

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

bool EquipChanges::equipBag(Json& value, StoreChanges::Change& out) {
    return pieces().bag(value, &GlobalData::equipBag_, out);
}

bool EquipChanges::equipMerge(Json& value, StoreChanges::Change& out) {
    PieceReader<EquipItem>::List check;
    if (!pieces().read(value, nullptr, check)) return false;
    out.apply = [value = std::move(value)](GlobalData& g) {
        PieceReader<EquipItem>::List items;
        pieces().read(value, &g.config(), items);
        for (auto& item : items) {
            item->setSlot(0);
            auto it = std::find_if(g.equipBag_.begin(), g.equipBag_.end(), [&](const auto& e) {
                return e->getServerId() == item->getServerId();
            });
            if (it != g.equipBag_.end()) {
                *it = item;
            } else {
                g.equipBag_.push_back(item);
            }
        }
    };
    return true;
}

bool EquipChanges::equipRemove(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!JsonRead::intArray(value, ids)) return false;
    out.apply = [ids](GlobalData& g) {
        std::erase_if(g.equipBag_, [&](const auto& e) {
            return std::find(ids.begin(), ids.end(), e->getServerId()) != ids.end();
        });
    };
    return true;
}

bool EquipChanges::wearEquip(Json& value, StoreChanges::Change& out) {
    return pieces().worn(value, &GlobalData::wearEquip_, out);
}

}  // namespace mora
