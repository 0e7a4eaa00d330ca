#pragma once
// The mail feature's data handler (mora::mailHandler): fetches the mail list, reads the
// attachment texts, asks for a mail's contents and credits its tools to the bag as soon as
// the take is answered, and holds the mail of a pending revenge fight until the battle
// layer sends it. It hears "Open_Mail" and "Get_Mail" for its whole life.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "native/mail/MailItem.h"
#include "shared/mail/MailAttachments.h"
#include "src/DataHandler.h"

namespace mora {

using MailAttachment = mshared::MailAttachment;

class MailDataHandler : public DataHandler {
public:
    static MailDataHandler* getInstance();
    static void destroyInstance();

    void requestOpenMail();
    // The mails of the last list answer, in the store's order.
    const std::vector<engine::RefPtr<MailItem>>& getMailList() const { return mailList; }
    void requestGetItemInMail(int mailId);
    void setRevengeFightId(int mailId) { revengeFightId_ = mailId; }
    std::optional<int> getRevengeFightId() const { return revengeFightId_; }
    // Sends the revenge fight of the remembered mail; nothing when none is remembered.
    void requestRevengeFight();
    // Reads an attachment text and keeps its entries under the mail for the handler's life.
    const std::vector<MailAttachment>& getMailItemList(int mailId, std::string_view text);

private:
    MailDataHandler();
    void onOpenMail();
    void onGetMail();

    std::vector<engine::RefPtr<MailItem>> mailList;
    std::map<int, std::vector<MailAttachment>> mailItemList;
    std::optional<int> revengeFightId_;
};

}  // namespace mora
