/*
 * Turns the mail list and rewardMailId into changes of the store. The list goes through
 * MailItem::fromJson twice: the first pass runs without templates and its result is thrown away,
 * so that a malformed list is refused before anything is applied, and the second pass, inside
 * apply, builds the mails that are kept.
 */
#include "native/mail/MailChanges.h"

#include "native/mail/MailItem.h"
#include "native/store/ChangeReaderTable.h"
#include "native/store/ConfigTables.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void MailChanges::addReaders(ChangeReaderTable& table) {
    table.add("mailList", mailList);
    table.add("rewardMailId", rewardMailId);
}

bool MailChanges::mailList(Json& value, StoreChanges::Change& out) {
    // The shape is checked now; the pieces take their templates from the store's tables when
    // the change is applied.
    std::vector<engine::RefPtr<MailItem>> check;
    if (!JsonRead::list(
            value, [](const Json& e) { return MailItem::fromJson(e, nullptr); }, check))
        return false;
    // Moved only after the check has read it; the caller's value is moved-from afterwards and must
    // not be read again.
    out.apply = [value = std::move(value)](GlobalData& g) {
        std::vector<engine::RefPtr<MailItem>> mails;
        auto templateOf = [&g](int id) -> const EquipItem* { return g.getEquipItemInXml(id); };
        JsonRead::list(
            value, [&](const Json& e) { return MailItem::fromJson(e, templateOf); }, mails);
        // Replaces the list as a whole, so mails missing from the new one are gone and an empty
        // array empties the mailbox.
        g.mails_ = std::move(mails);
    };
    return true;
}

bool MailChanges::rewardMailId(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::rewardMailId_, out);
}

}  // namespace mora
