#pragma once
// Changes that only put their value into one field of the store: a number, a text, a record,
// or a list of records that replaces the one held.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/GlobalData.h"
#include "native/store/JsonRead.h"
#include "native/store/StoreChanges.h"

namespace mora {

class FieldChange {
public:
    static bool number(Json& value, int GlobalData::*field, StoreChanges::Change& out);
    static bool text(Json& value, std::string GlobalData::*field, StoreChanges::Change& out);

    // Every element made into a record by `make` (see JsonRead::list).
    template <class Record, class Make>
    static bool list(Json& value, Make make, std::vector<engine::RefPtr<Record>> GlobalData::*field,
                     StoreChanges::Change& out) {
        std::vector<engine::RefPtr<Record>> records;
        if (!JsonRead::list(value, make, records)) return false;
        out.apply = [records, field](GlobalData& g) { g.*field = records; };
        return true;
    }

    // One record made by `make`; null empties the field.
    template <class Record, class Make>
    static bool record(Json& value, Make make, engine::RefPtr<Record> GlobalData::*field,
                       StoreChanges::Change& out) {
        engine::RefPtr<Record> made;
        if (!value.is_null()) {
            made = make(value);
            if (!made) return false;
        }
        out.apply = [made, field](GlobalData& g) { g.*field = made; };
        return true;
    }
};

}  // namespace mora
