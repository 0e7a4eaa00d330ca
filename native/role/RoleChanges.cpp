/*
 * Turns role changes from the wire into functions that write to the store later. The role readers
 * check their whole value first and return false if it is unusable; otherwise the function they
 * leave in the change owns its data, so reading touches no store. The own role goes through one
 * shared helper, while another player's record is built together with the gear worn.
 */
#include "native/role/RoleChanges.h"

#include "native/equip/EquipChanges.h"
#include "native/soul/SoulChanges.h"
#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void RoleChanges::addReaders(ChangeReaderTable& table) {
    table.add("role", role);
    table.add("roleMerge", roleMerge);
    table.add("playerData", playerData);
    table.add("useLuckState", useLuckState);
}

bool RoleChanges::role(Json& value, StoreChanges::Change& out) {
    return update(value, &RoleData::replace, out);
}

bool RoleChanges::roleMerge(Json& value, StoreChanges::Change& out) {
    return update(value, &RoleData::merge, out);
}

// The member pointer is the only difference between the two own-role changes: replace or merge.
bool RoleChanges::update(Json& value, void (RoleData::*write)(const RoleData::Update&),
                         StoreChanges::Change& out) {
    auto read = RoleData::readUpdate(value);
    if (!read) return false;
    out.touchesRole = true;
    // Writes into the existing role object, so whoever holds it sees the new values.
    out.apply = [u = std::move(*read), write](GlobalData& g) { ((*g.role_).*write)(u); };
    return true;
}

bool RoleChanges::playerData(Json& value, StoreChanges::Change& out) {
    auto update = RoleData::readUpdate(value);
    if (!update) return false;
    const auto& equips = EquipChanges::pieces();
    const auto& souls = SoulChanges::pieces();
    PieceReader<EquipItem>::List equipList;
    PieceReader<SoulItem>::List soulList;
    PieceReader<EquipItem>::Slots equipSlots;
    PieceReader<SoulItem>::Slots soulSlots;
    // A missing key counts as wearing nothing. value() throws on anything but an object, which
    // readUpdate has already ruled out.
    Json wearEquip = value.value("wearEquip", Json::array());
    Json wearSoul = value.value("wearSoul", Json::array());
    // A trial run without config, so that a bad piece refuses the change before anything is
    // stored. wear() needs the list that read() fills.
    if (!equips.read(wearEquip, nullptr, equipList) || !equips.wear(equipList, equipSlots) ||
        !souls.read(wearSoul, nullptr, soulList) || !souls.wear(soulList, soulSlots)) {
        return false;
    }
    out.apply = [u = std::move(*update), wearEquip = std::move(wearEquip),
                 wearSoul = std::move(wearSoul), equips, souls](GlobalData& g) {
        // A new object, so a holder of the previous player keeps that record unchanged.
        auto player = RoleData::create();
        player->replace(u);
        g.player_ = player;
        PieceReader<EquipItem>::List e;
        PieceReader<SoulItem>::List s;
        // The pieces are read again, this time with the store's config.
        equips.read(wearEquip, &g.config(), e);
        equips.wear(e, g.otherWearEquip_);
        souls.read(wearSoul, &g.config(), s);
        souls.wear(s, g.otherWearSoul_);
    };
    return true;
}

bool RoleChanges::useLuckState(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::useLuckState_, out);
}

}  // namespace mora
