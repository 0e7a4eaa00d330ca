/*
 * Feeds the shared chat screen with the handler's system lines and pairs it with the world screen
 * through the hub's chatWholeLayer field.
 */
#include "src/game/chat/ChatSystemLayer.h"

#include "src/game/MainScene.h"
#include "src/game/chat/ChatWholeLayer.h"

namespace mora {

engine::RefPtr<ChatSystemLayer> ChatSystemLayer::create() {
    engine::RefPtr<ChatSystemLayer> layer(new ChatSystemLayer());
    layer->createLayerMenu();
    return layer;
}

ChatSystemLayer::ChatSystemLayer() : ChatScreen({kLayout, "Whole_Button"}) {}

const std::vector<ChatDataHandler::Line>& ChatSystemLayer::channel(ChatDataHandler& handler) const {
    return handler.getChatSystemElementList();
}

void ChatSystemLayer::switchToTwin() {
    // showTwin() takes a plain function returning the base type, hence the captureless lambda that
    // converts create()'s result.
    if (MainScene* main = hub())
        showTwin(main->chatWholeLayer,
                 [] { return engine::RefPtr<ChatScreen>(ChatWholeLayer::create()); });
}

}  // namespace mora
