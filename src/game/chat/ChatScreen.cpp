/*
 * Runs a chat screen from its layout to the sent message. createLayerMenu() comes first: it finds
 * the panel that holds the rich view and connects the buttons and the two events. A typed text
 * goes to the data handler, "Send_Chat_Msg" confirms it and asks for fresh chat, and
 * "Update_Chat_Whole" redraws through onEnter(). The subclass picks the lines with channel() and
 * the other screen with switchToTwin().
 */
#include "src/game/chat/ChatScreen.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"
#include "src/game/MainScene.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

ChatScreen::ChatScreen(Kind kind)
    : dataHandler(chatHandler.get()),
      visibleSize(engine::Director::getInstance()->getVisibleSize()),
      origin(engine::Director::getInstance()->getVisibleOrigin()),
      kind_(kind) {}

void ChatScreen::createLayerMenu() {
    // A set panel marks a built screen; a second pass would register the clicks and listeners
    // twice.
    if (chatPanel) return;
    loadLayout(kind_.layout);

    input_ = seek<engine::ui::TextField>("Input_TextBox");
    chatPanel = seek<engine::ui::Layout>("Chat_Panel");
    onClick("Close_Button", [this] { clear(); });
    onClick(kind_.switchButton, [this] { switchToTwin(); });
    onClick("Send_Button", [this] { onSend(); });

    // Each screen asks for the poll; the handler keeps one however many ask.
    if (ChatDataHandler* handler = dataHandler.get()) handler->startTickSchedule();
    listen("Send_Chat_Msg", [this] { onSendChatMsg(); });
    listen("Update_Chat_Whole", [this] { onEnter(); });
}

void ChatScreen::clear() {
    setVisible(false);
    setPosition(kHiddenX, 0);
}

void ChatScreen::onEnter() {
    ScreenLayer::onEnter();
    if (!chatPanel) return;
    // The view is made at the first redraw and cleared at later ones, since the handler's lists
    // are complete and would otherwise be appended to the old lines.
    if (!_richChat) {
        _richChat = moraui::RichTextUI::create();
        _richChat->setContentSize(engine::Size(kViewWidth, kViewHeight));
        _richChat->setAnchorPoint(engine::Vec2(0, 0));
        _richChat->setPosition(0, 0);
        chatPanel->addChild(_richChat.get());
        _richChat->addEventListener([this](moraui::RichItemText* e) { onLinkTapped(e); });
    } else {
        _richChat->clearAll();
    }
    ChatDataHandler* handler = dataHandler.get();
    if (!handler) return;
    for (const ChatDataHandler::Line& line : channel(*handler)) {
        for (const ChatDataHandler::Element& e : line) _richChat->insertElement(e.get());
        _richChat->insertNewLine();
    }
}

MainScene* ChatScreen::hub() const {
    return dynamic_cast<MainScene*>(getParent());
}

void ChatScreen::showTwin(engine::WeakPtr<engine::Node>& field,
                          engine::RefPtr<ChatScreen> (*make)()) {
    MainScene* main = hub();
    if (!main) return;
    auto* twin = dynamic_cast<ChatScreen*>(field.get());
    // The hub's field is weak, so it is null before the first switch and again once the twin is
    // gone; both cases build a new one.
    if (!twin) {
        engine::RefPtr<ChatScreen> made = make();
        main->addChild(made.get());
        field = made.get();
        twin = made.get();
    }
    twin->setVisible(true);
    twin->setPosition(0, 0);
    twin->onEnter();
    clear();
}

long long ChatScreen::deviceSeconds() {
    return static_cast<long long>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
}

void ChatScreen::onSend() {
    const std::string text = input_->getString();
    if (text.empty()) return;
    ChatDataHandler* handler = dataHandler.get();
    if (!handler) return;
    const long long now = deviceSeconds();
    // After a send at second 100, taps are refused up to 105 and accepted from 106. A refused tap
    // leaves lastSentTime alone, so it does not prolong the wait.
    if (now - lastSentTime <= kSendGap) {
        showRichTips(tipsType::System, "话唠了吧，歇歇吧");
        return;
    }
    // The text stays in the field until the server has taken it.
    handler->requestSendChatMsg(text);
    lastSentTime = now;
}

void ChatScreen::onSendChatMsg() {
    // Both screens can be listening; the hidden one stays out, so the tip is not doubled and its
    // own field keeps its text.
    if (!isVisible()) return;
    showRichTips(tipsType::System, "发送成功");
    input_->setString("");
    if (ChatDataHandler* handler = dataHandler.get()) handler->requestGetChatMsg();
}

void ChatScreen::onLinkTapped(moraui::RichItemText* element) {
    // The tag of a name is its sender's role id.
    if (!isVisible() || !element) return;
    PlayerLayer::openFor(this, element->getLabelTag());
}

}  // namespace mora
