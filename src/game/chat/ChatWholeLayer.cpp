/*
 * Feeds the shared chat screen with the handler's world lines and pairs it with the system screen
 * through the hub's chatSystemLayer field.
 */
#include "src/game/chat/ChatWholeLayer.h"

#include "src/game/MainScene.h"
#include "src/game/chat/ChatSystemLayer.h"

namespace mora {

engine::RefPtr<ChatWholeLayer> ChatWholeLayer::create() {
    engine::RefPtr<ChatWholeLayer> layer(new ChatWholeLayer());
    layer->createLayerMenu();
    return layer;
}

ChatWholeLayer::ChatWholeLayer() : ChatScreen({kLayout, "System_Button"}) {}

const std::vector<ChatDataHandler::Line>& ChatWholeLayer::channel(ChatDataHandler& handler) const {
    return handler.getChatWorldElementList();
}

void ChatWholeLayer::switchToTwin() {
    // No hub means no switch, and this screen stays shown. The field passed on remembers the twin
    // between switches.
    if (MainScene* main = hub())
        showTwin(main->chatSystemLayer,
                 [] { return engine::RefPtr<ChatScreen>(ChatSystemLayer::create()); });
}

}  // namespace mora
