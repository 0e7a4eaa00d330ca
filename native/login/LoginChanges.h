#pragma once
// The changes of logging in and entering: account and session ids, the entry ticket, the
// server list, the server's clock and the announcement.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class LoginChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool userId(Json& value, StoreChanges::Change& out);
    static bool sid(Json& value, StoreChanges::Change& out);
    static bool ticket(Json& value, StoreChanges::Change& out);
    static bool serverList(Json& value, StoreChanges::Change& out);
    static bool randName(Json& value, StoreChanges::Change& out);
    static bool serverTime(Json& value, StoreChanges::Change& out);
    static bool serverOpenTime(Json& value, StoreChanges::Change& out);
    static bool announcement(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
