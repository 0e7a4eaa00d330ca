#pragma once
// What the world and the system chat screen share: one layout each, the channel's lines in
// a rich chat view, a text field and a send button for world messages (one accepted send
// per 5 s on each screen), a button to the twin screen and a close button. The hub builds
// them once; closing only hides a screen (invisible, moved to x = -10000), so it keeps its
// view and goes on redrawing at every "Update_Chat_Whole".
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/moraui/RichTextUI.h"
#include "src/ScreenLayer.h"
#include "src/game/chat/ChatDataHandler.h"

namespace engine::ui {
class Layout;
class TextField;
}  // namespace engine::ui

namespace mora {

class MainScene;

class ChatScreen : public ScreenLayer<> {
public:
    static constexpr float kViewWidth = 804;
    static constexpr float kViewHeight = 368;
    static constexpr long long kSendGap = 5;
    static constexpr float kHiddenX = -10000;

    // Builds the screen from its layout, starts the chat poll and registers the listeners.
    void createLayerMenu();
    // Hides the screen: invisible and out of reach at x = -10000.
    void clear();
    // Redraws the view from the handler's lines (also when the screen joins the tree).
    void onEnter() override;

    moraui::RichTextUI* richChat() const { return _richChat.get(); }
    engine::ui::TextField* inputBox() const { return input_; }

protected:
    struct Kind {
        const char* layout;
        const char* switchButton;
    };
    explicit ChatScreen(Kind kind);

    virtual const std::vector<ChatDataHandler::Line>& channel(ChatDataHandler& handler) const = 0;
    // Shows the twin screen (building it on the hub the first time) and hides this one.
    virtual void switchToTwin() = 0;

    MainScene* hub() const;
    // The twin kept in the hub's field: shown when there is one, else built with make, added
    // to the hub and stored there; then placed at (0, 0) and redrawn, and this screen hidden.
    void showTwin(engine::WeakPtr<engine::Node>& field, engine::RefPtr<ChatScreen> (*make)());

    engine::WeakPtr<ChatDataHandler> dataHandler;
    long long lastSentTime = 0;
    engine::RefPtr<moraui::RichTextUI> _richChat;
    engine::ui::Layout* chatPanel = nullptr;
    engine::Size visibleSize;
    engine::Vec2 origin;

private:
    void onSend();
    void onSendChatMsg();
    void onLinkTapped(moraui::RichItemText* element);
    static long long deviceSeconds();

    Kind kind_;
    engine::ui::TextField* input_ = nullptr;
};

}  // namespace mora
