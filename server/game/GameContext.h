#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "server/Clock.h"
#include "server/game/GameServerInfo.h"
#include "server/game/charge/TestPayment.h"

namespace mserver {

class BattleTables;
class GameConfig;
class NameGenerator;
class SessionRegistry;
class Storage;

// What one game server and its features share: the service's store, tables and sessions,
// and the server's own settings. The referenced objects outlive the server.
struct GameContext {
    Storage& storage;
    SessionRegistry& sessions;
    const GameConfig& config;
    NameGenerator& names;
    Clock clock;
    GameServerInfo info;
    size_t maxPlayers;
    const BattleTables& battle;
    uint64_t fightSeed;
    // The static tables under res/config; a feature reads its own from there.
    std::filesystem::path configDir;
    // How the test payment channel treats recharge orders.
    TestPayment payment = TestPayment::Manual;
    // The "newActivity" badge flag stays 0 for a client whose hub opens no activity hall.
    bool quietActivityBadge = true;
};

}  // namespace mserver
