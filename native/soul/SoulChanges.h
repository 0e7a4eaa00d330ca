#pragma once
// The changes of the soul bag and of the souls the role wears.
#include "native/soul/SoulItem.h"
#include "native/store/PieceReader.h"

namespace mora {

class ChangeReaderTable;

class SoulChanges {
public:
    static void addReaders(ChangeReaderTable& table);
    // Souls as the wire lists them (another player's worn souls use it too).
    static const PieceReader<SoulItem>& pieces();

private:
    static bool soulBag(Json& value, StoreChanges::Change& out);
    static bool wearSoul(Json& value, StoreChanges::Change& out);
    // One soul as a guide-soul step or a swallow left it.
    static bool upgradeSoul(Json& value, StoreChanges::Change& out);
    static bool levelUpSoul(Json& value, StoreChanges::Change& out);
    static bool oneSoul(Json& value, engine::RefPtr<SoulItem> GlobalData::*slot,
                        StoreChanges::Change& out);
    static bool buySoulIds(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
