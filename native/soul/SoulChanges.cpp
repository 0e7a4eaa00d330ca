/*
 * Reads the soul changes of a server answer. Bag and worn souls go through one shared PieceReader,
 * single souls through oneSoul, which differs only in the store member it fills.
 */
#include "native/soul/SoulChanges.h"

#include "native/store/ChangeReaderTable.h"

namespace mora {

void SoulChanges::addReaders(ChangeReaderTable& table) {
    table.add("soulBag", soulBag);
    table.add("wearSoul", wearSoul);
    table.add("upgradeSoul", upgradeSoul);
    table.add("levelUpSoul", levelUpSoul);
    table.add("buySoulIds", buySoulIds);
}

const PieceReader<SoulItem>& SoulChanges::pieces() {
    // One constant reader serves all callers; it pairs the wire's "soulId" with the lookup of the
    // soul's configuration row.
    static constexpr PieceReader<SoulItem> reader("soulId", &ConfigTables::soulById);
    return reader;
}

bool SoulChanges::soulBag(Json& value, StoreChanges::Change& out) {
    return pieces().bag(value, &GlobalData::soulBag_, out);
}

bool SoulChanges::wearSoul(Json& value, StoreChanges::Change& out) {
    return pieces().worn(value, &GlobalData::wearSoul_, out);
}

bool SoulChanges::upgradeSoul(Json& value, StoreChanges::Change& out) {
    return oneSoul(value, &GlobalData::upgradeSoul_, out);
}

bool SoulChanges::levelUpSoul(Json& value, StoreChanges::Change& out) {
    return oneSoul(value, &GlobalData::levelUpSoul_, out);
}

bool SoulChanges::oneSoul(Json& value, engine::RefPtr<SoulItem> GlobalData::*slot,
                          StoreChanges::Change& out) {
    int soulId = 0;
    // This trial parse needs no row: whether fromWire succeeds depends on the wire value alone, so
    // the parse at apply time succeeds too.
    if (!value.is_object() || !JsonRead::field(value, "soulId", soulId) ||
        !SoulItem::fromWire(value, nullptr)) {
        return false;
    }
    // The value is moved only after the checks; soulId was read beforehand for the row lookup.
    out.apply = [value = std::move(value), soulId, slot](GlobalData& g) {
        g.*slot = SoulItem::fromWire(value, g.config().soulById(soulId));
    };
    return true;
}

bool SoulChanges::buySoulIds(Json& value, StoreChanges::Change& out) {
    if (!value.is_string()) return false;
    out.apply = [ids = value.get<std::string>()](GlobalData& g) { g.buySoulIdStr_ = ids; };
    return true;
}

}  // namespace mora
