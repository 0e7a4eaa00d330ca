#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "server/Clock.h"
#include "server/game/GameServerInfo.h"
#include "server/game/chat/ChatStore.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightService.h"
#include "server/net/RequestServer.h"
#include "server/storage/Storage.h"

namespace mserver {

class GameConfig;
class NameGenerator;
class SessionRegistry;

// One game server: entering with a user id, role creation and random names, the ranking
// boards, the learned skills, the fights and the world chat. Every request but "enter" needs
// an entered user.
class GameServer : public RequestServer {
public:
    struct Context {
        Storage& storage;
        SessionRegistry& sessions;
        const GameConfig& config;
        NameGenerator& names;
        Clock clock;
        GameServerInfo info;
        size_t maxPlayers;
        const BattleTables& battle;
        uint64_t fightSeed;
    };

    explicit GameServer(Context context);

    const GameServerInfo& info() const { return ctx_.info; }
    size_t playing() const { return playing_.size(); }

    void onClosed(const std::shared_ptr<Connection>& connection) override;

private:
    using ConnectionPtr = std::shared_ptr<Connection>;

    void enter(const ConnectionPtr& connection, const Request& request);
    void getRandName(const ConnectionPtr& connection, const Request& request);
    void setCharactor(const ConnectionPtr& connection, const Request& request);
    void getRankingList(const ConnectionPtr& connection, const Request& request);
    void getAllSkill(const ConnectionPtr& connection, const Request& request);
    // upSkillLevel and setSkillUse.
    void skillRequest(const ConnectionPtr& connection, const Request& request);
    void setBattle(const ConnectionPtr& connection, const Request& request);
    void fightMapBoss(const ConnectionPtr& connection, const Request& request);
    void setQuickBattle(const ConnectionPtr& connection, const Request& request);
    void setBattleSettings(const ConnectionPtr& connection, const Request& request);
    void getChatWorldMsg(const ConnectionPtr& connection, const Request& request);
    void sendChatMsg(const ConnectionPtr& connection, const Request& request);
    // A notable piece (the best quality) found in a fight on a map becomes a system notice.
    void noticeDrops(const RoleRow& role, int mapIndex, const Drops::Loot& loot);

    // Adds a handler that answers "not entered" (or "no role") unless the connection has one.
    void addEnteredOp(const std::string& op, bool needsRole,
                      void (GameServer::*handler)(const ConnectionPtr&, const Request&));
    // The changes that put a role into the client's store, as entering and creation send them.
    void appendRoleLoad(Answer& answer, const RoleRow& role);
    RoleRow requireRole(const Connection& connection);
    std::string freeRandomName();

    Context ctx_;
    FightService fights_;
    ChatStore chat_;
    std::unordered_set<const Connection*> playing_;
};

}  // namespace mserver
