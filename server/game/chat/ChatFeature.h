#pragma once

#include "server/game/GameFeature.h"
#include "server/game/chat/ChatStore.h"
#include "server/game/fight/Drops.h"

namespace mserver {

// The world chat of a game server, with the system notices of notable drops.
class ChatFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;
    // Listens to the fights' drops.
    void connect(GameFeatures& features) override;

private:
    void getChatWorldMsg(const ConnectionPtr& connection, const Request& request);
    void sendChatMsg(const ConnectionPtr& connection, const Request& request);
    // A notable piece (the best quality) found in a fight on a map becomes a system notice.
    void noticeDrops(const RoleRow& role, int mapIndex, const Drops::Loot& loot);

    ChatStore chat_;
};

}  // namespace mserver
