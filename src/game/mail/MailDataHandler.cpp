#include "src/game/mail/MailDataHandler.h"

#include "native/net/TranscodingSend.h"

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

void MailDataHandler::requestRevengeFight() {
    if (revengeFightId_) TranscodingSend::getInstance()->revengeFight(*revengeFightId_);
}

}  // namespace mora
