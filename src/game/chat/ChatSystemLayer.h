#pragma once
// The system chat screen, built at the first switch from the world chat screen; its world
// button switches back.
#include "src/game/chat/ChatScreen.h"

namespace mora {

class ChatSystemLayer : public ChatScreen {
public:
    static constexpr const char* kLayout = "ui/chat/ChatSystemScene";

    static engine::RefPtr<ChatSystemLayer> create();

protected:
    ChatSystemLayer();
    const std::vector<ChatDataHandler::Line>& channel(ChatDataHandler& handler) const override;
    void switchToTwin() override;
};

}  // namespace mora
