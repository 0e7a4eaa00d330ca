#include "src/game/chat/ChatDataHandler.h"

#include "engine/core/Director.h"
#include "native/GlobalData.h"
#include "native/TranscodingSend.h"
#include "src/LogoutSequence.h"

namespace mora {
namespace {

engine::RefPtr<ChatDataHandler>& instance() {
    static engine::RefPtr<ChatDataHandler> handler;
    return handler;
}

}  // namespace

ChatDataHandler* ChatDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<ChatDataHandler>(new ChatDataHandler());
    return instance().get();
}

void ChatDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->stopTickSchedule();
    instance()->removeListeners();
    instance().reset();
}

ChatDataHandler::ChatDataHandler() {
    listen("Get_Chat_Msg", [this] { onChatMsg(); });
}

ChatDataHandler::~ChatDataHandler() {
    stopTickSchedule();
}

bool ChatDataHandler::isPolling() const {
    engine::Director* d = engine::Director::instanceIfAny();
    return tick_ && d && d->getScheduler().isScheduled(tick_);
}

void ChatDataHandler::startTickSchedule() {
    if (isPolling()) return;
    // A handler is not a node, so the poll is a global timer; this handler stops it.
    tick_ = engine::Director::getInstance()->getScheduler().schedule(
        [this](float) { requestGetChatMsg(); }, nullptr, kPollInterval);
    LogoutSequence::trackTimer(tick_);
}

void ChatDataHandler::stopTickSchedule() {
    if (!tick_) return;
    if (engine::Director* d = engine::Director::instanceIfAny())
        d->getScheduler().unschedule(tick_);
    LogoutSequence::forgetTimer(tick_);
    tick_ = 0;
}

void ChatDataHandler::requestGetChatMsg() {
    TranscodingSend::getInstance()->getChatWorldMsg();
}

std::optional<std::pair<std::string, std::string>> ChatDataHandler::getLastMsgWord() const {
    const ChatItem* last = GlobalData::getInstance()->getLastChatItem();
    if (!last || last->getMsgType() == 0) return std::nullopt;
    return std::make_pair(last->getName(), last->getMsg());
}

void ChatDataHandler::onChatMsg() {
    const GlobalData* store = GlobalData::getInstance();
    world_.clear();
    system_.clear();
    for (int i = 0; i < store->getChatWholeListSize(); ++i)
        if (ChatItem* item = store->getChatWholeListItem(i)) world_.emplace_back(item);
    for (int i = 0; i < store->getChatSystemListSize(); ++i)
        if (ChatItem* item = store->getChatSystemListItem(i)) system_.emplace_back(item);
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Update_Chat_Whole");
}

}  // namespace mora
