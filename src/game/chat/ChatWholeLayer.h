#pragma once
// The world chat screen. The hub builds it hidden as it builds itself and shows it from its
// chat button; its system button switches to the system chat screen.
#include "src/game/chat/ChatScreen.h"

namespace mora {

class ChatWholeLayer : public ChatScreen {
public:
    static constexpr const char* kLayout = "ui/chat/ChatWholeScene";

    static engine::RefPtr<ChatWholeLayer> create();

protected:
    ChatWholeLayer();
    const std::vector<ChatDataHandler::Line>& channel(ChatDataHandler& handler) const override;
    void switchToTwin() override;
};

}  // namespace mora
