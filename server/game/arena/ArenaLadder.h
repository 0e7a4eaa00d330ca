#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

namespace mserver {

class GameConfig;
class EquipTables;

// The arena ladder of one game server: every role holds one rank, 1 the best. So that a lone
// player has someone to fight, the ladder also holds the computer's gladiators of
// res/config/arena_gladiators.json (strongest first): role rows that no player logs in to,
// fighting from their records like any role.
class ArenaLadder {
public:
    struct Gladiator {
        std::string name;
        int occupation = 1;
        int sex = 0;
        int level = 1;
    };

    // The table's rows; empty with the reason when it cannot be read.
    static std::optional<std::vector<Gladiator>> load(const std::filesystem::path& dir,
                                                      std::string& error);

    ArenaLadder(Storage& storage, int serverId) : storage_(storage), serverId_(serverId) {}

    // Once per server: the gladiators take the ranks below the last one given out, so on a
    // new server they hold the top of the ladder and in older data they join below its
    // players. A name a player took already leaves its gladiator out.
    void seed(const std::vector<Gladiator>& gladiators, const GameConfig& config,
              const EquipTables& equipment, int64_t now);

    // The role holding a rank, if any.
    std::optional<RoleRow> holder(int64_t rank);
    // The best count ranks held, best first, gladiators among them.
    std::vector<RoleRow> top(int count);
    bool isGladiator(int64_t roleId);

private:
    Storage& storage_;
    int serverId_;
};

}  // namespace mserver
