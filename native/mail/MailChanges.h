#pragma once
// The changes of the mailbox: the mail list of an opening, and the id of the mail whose
// take was just answered.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class MailChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool mailList(Json& value, StoreChanges::Change& out);
    static bool rewardMailId(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
