#pragma once
// The mail feature's data handler (mora::mailHandler): asks for the mail list and holds the
// mail of a pending revenge fight until the battle layer sends it. It hears "Open_Mail"
// and "Get_Mail".
#include <optional>

#include "src/DataHandler.h"

namespace mora {

class MailDataHandler : public DataHandler {
public:
    static MailDataHandler* getInstance();
    static void destroyInstance();

    void requestOpenMail();
    void setRevengeFightId(int mailId) { revengeFightId_ = mailId; }
    std::optional<int> getRevengeFightId() const { return revengeFightId_; }
    // Sends the revenge fight of the remembered mail; nothing when none is remembered.
    void requestRevengeFight();

private:
    MailDataHandler();
    // The mail list and the crediting of taken tools need the store's mail records, which
    // come with the mailbox; until then the answers carry nothing to copy.
    void onOpenMail() {}
    void onGetMail() {}

    std::optional<int> revengeFightId_;
};

}  // namespace mora
