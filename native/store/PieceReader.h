#pragma once
// Pieces that start from a template row of the tables and may be worn on slots 1-9
// (equipment, souls). A wire entry names its template by an id key. Off the main thread the
// pieces are only checked, without tables; the store's change builds them again against its
// own tables.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/ConfigTables.h"
#include "native/store/GlobalData.h"
#include "native/store/JsonRead.h"
#include "native/store/StoreChanges.h"

namespace mora {

template <class Piece>
class PieceReader {
public:
    using List = std::vector<engine::RefPtr<Piece>>;
    using Slots = std::array<engine::RefPtr<Piece>, 10>;  // by slot 1-9

    constexpr PieceReader(const char* idKey, Piece* (ConfigTables::*byId)(int))
        : idKey_(idKey), byId_(byId) {}

    // A wire list; each piece is based on its template when `config` has one.
    bool read(const Json& value, ConfigTables* config, List& out) const {
        return JsonRead::list(
            value,
            [&](const Json& e) -> engine::RefPtr<Piece> {
                int id = 0;
                if (!e.is_object() || !JsonRead::field(e, idKey_, id)) return nullptr;
                return Piece::fromWire(e, config ? (config->*byId_)(id) : nullptr);
            },
            out);
    }

    // Puts every piece on the slot it names; false when one names no slot 1-9.
    static bool wear(const List& list, Slots& slots) {
        slots = {};
        for (const auto& piece : list) {
            if (piece->getSlot() < 1 || piece->getSlot() > 9) return false;
            slots[static_cast<size_t>(piece->getSlot())] = piece;
        }
        return true;
    }

    // The change of a whole bag: the list replaces it, every piece off its slot.
    bool bag(Json& value, List GlobalData::*bag, StoreChanges::Change& out) const {
        List check;
        if (!read(value, nullptr, check)) return false;
        out.apply = [reader = *this, value = std::move(value), bag](GlobalData& g) {
            (g.*bag).clear();
            reader.read(value, &g.config(), g.*bag);
            for (auto& piece : g.*bag) piece->setSlot(0);
        };
        return true;
    }

    // The change of the pieces worn, each on the slot it names.
    bool worn(Json& value, Slots GlobalData::*slots, StoreChanges::Change& out) const {
        List check;
        Slots checkSlots;
        if (!read(value, nullptr, check) || !wear(check, checkSlots)) return false;
        out.apply = [reader = *this, value = std::move(value), slots](GlobalData& g) {
            List pieces;
            reader.read(value, &g.config(), pieces);
            wear(pieces, g.*slots);
        };
        return true;
    }

private:
    const char* idKey_;
    Piece* (ConfigTables::*byId_)(int);
};

}  // namespace mora
