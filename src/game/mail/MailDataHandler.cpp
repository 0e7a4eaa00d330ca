/*
 * Carries the mail requests to the server and reacts to their answers. An Open_Mail answer copies
 * the store's mails into the list and announces them with MailList_Set. A Get_Mail answer credits
 * the tools of the mail just taken, using the entries kept when its attachment text was read, so
 * that reading has to come before the take. The single instance is made on first use.
 */
#include "src/game/mail/MailDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"

namespace mora {
namespace {

engine::RefPtr<MailDataHandler>& instance() {
    static engine::RefPtr<MailDataHandler> handler;
    return handler;
}

}  // namespace

MailDataHandler* MailDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<MailDataHandler>(new MailDataHandler());
    return instance().get();
}

void MailDataHandler::destroyInstance() {
    if (!instance()) return;
    // Others may still hold a reference, as the mail rows' button callbacks do, so dropping this
    // one need not destroy the handler. Removing the listeners first makes sure it stops reacting
    // anyway.
    instance()->removeListeners();
    instance().reset();
}

MailDataHandler::MailDataHandler() {
    listen("Open_Mail", [this] { onOpenMail(); });
    listen("Get_Mail", [this] { onGetMail(); });
}

void MailDataHandler::requestOpenMail() {
    TranscodingSend::getInstance()->openMail();
}

void MailDataHandler::requestGetItemInMail(int mailId) {
    TranscodingSend::getInstance()->getMail(mailId);
}

void MailDataHandler::requestRevengeFight() {
    if (revengeFightId_) TranscodingSend::getInstance()->revengeFight(*revengeFightId_);
}

const std::vector<MailAttachment>& MailDataHandler::getMailItemList(int mailId,
                                                                    std::string_view text) {
    // Reading the same mail again replaces its entries. The returned reference points into the map
    // and stays good when other mails are added.
    return mailItemList[mailId] = mshared::readMailAttachments(text);
}

void MailDataHandler::onOpenMail() {
    GlobalData* store = GlobalData::getInstance();
    mailList.clear();
    for (int i = 0; i < store->getMailListSize(); ++i) mailList.push_back(store->getMail(i));
    dispatchEvent("MailList_Set");
}

void MailDataHandler::onGetMail() {
    // The service leaves the bag's tools to the client; everything else of a take comes
    // with the answer's own changes.
    GlobalData* store = GlobalData::getInstance();
    auto read = mailItemList.find(store->getGetRewardMailId());
    // A mail whose attachments were never read has no entries here, and nothing is credited.
    if (read == mailItemList.end()) return;
    for (const MailAttachment& entry : read->second)
        if (entry.itemType == mshared::MailAttachmentType::Item)
            store->addItem(entry.itemId, entry.itemCount);
}

}  // namespace mora
