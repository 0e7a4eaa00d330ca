#pragma once
// A message text set without its event: {"key", "text"} makes getMessage(key) give the text
// from then on, and no listener of an event of that name hears of it.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class MessageChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool message(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
