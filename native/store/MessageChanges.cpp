/*
 * Checks a message change and stores its text through a closure that owns copies of both strings.
 */
#include "native/store/MessageChanges.h"

#include <string>

#include "native/store/ChangeReaderTable.h"
#include "native/store/GlobalData.h"

namespace mora {

void MessageChanges::addReaders(ChangeReaderTable& table) {
    table.add("message", message);
}

bool MessageChanges::message(Json& value, StoreChanges::Change& out) {
    if (!value.is_object()) return false;
    std::string key, text;
    // An absent key stays empty and is refused like an empty one; an absent text passes as empty.
    if (!JsonRead::field(value, "key", key) || !JsonRead::field(value, "text", text) || key.empty())
        return false;
    out.apply = [key, text](GlobalData& g) { g.setMessage(key, text); };
    return true;
}

}  // namespace mora
