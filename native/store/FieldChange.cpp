/*
 * Checks the value at once but delays the write: out.apply holds its own copy and the target
 * field. A wrong type returns false and leaves out untouched.
 */
#include "native/store/FieldChange.h"

namespace mora {

bool FieldChange::number(Json& value, int GlobalData::*field, StoreChanges::Change& out) {
    auto v = JsonRead::asInt(value);
    if (!v) return false;
    out.apply = [v = *v, field](GlobalData& g) { g.*field = v; };
    return true;
}

bool FieldChange::text(Json& value, std::string GlobalData::*field, StoreChanges::Change& out) {
    if (!value.is_string()) return false;
    out.apply = [text = value.get<std::string>(), field](GlobalData& g) { g.*field = text; };
    return true;
}

}  // namespace mora
