#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/Database.h"

namespace mserver {

struct AccountRow {
    int64_t userId = 0;
    std::string passwordHash;
};

struct GameServerRow {
    int serverId = 0;
    std::string name;
    int status = 0;
    int64_t openedAt = 0;
};

struct RoleRow {
    int64_t roleId = 0;
    int serverId = 0;
    int64_t userId = 0;
    std::string name;
    int64_t level = 0;
    int64_t power = 0;
    int64_t arenaRank = 0;
    std::string record;  // the role record as JSON text
    std::string state;   // bags, worn items, skills and settings as one JSON object
};

enum class RoleOrder { Level, Power, Arena };

// The service's saved state: accounts, game servers, roles and gift codes. The schema is created
// and upgraded here, step by step, recorded in schema_version.
class Storage {
public:
    static constexpr int kSchemaVersion = 13;

    explicit Storage(const std::filesystem::path& file);

    int schemaVersion();
    Database& database() { return db_; }

    std::optional<AccountRow> findAccount(std::string_view name);
    // Empty when the name is taken.
    std::optional<int64_t> createAccount(std::string_view name, std::string_view passwordHash,
                                         int64_t now);
    // Replaces the account's password hash (made again with newer parameters).
    void setPasswordHash(int64_t userId, std::string_view passwordHash);
    // The user behind a channel's account, created on first sight.
    int64_t channelUser(std::string_view channel, std::string_view channelUserId, int64_t now);
    bool userExists(int64_t userId);

    // Keeps the stored row of a server once it exists, so its opening time survives restarts.
    GameServerRow ensureGameServer(int serverId, std::string_view name, int status, int64_t now);

    std::optional<RoleRow> findRole(int serverId, int64_t userId);
    std::optional<RoleRow> findRoleById(int64_t roleId);
    bool roleNameTaken(int serverId, std::string_view name);
    // Inserts the role's row with an empty record and returns its id; the caller fills the
    // record with saveRole() in the same transaction.
    int64_t insertRole(int serverId, int64_t userId, std::string_view name, int64_t now);
    // Writes level, power, arena rank, record and state of the row with the role's id.
    void saveRole(const RoleRow& role);
    // The largest arena rank given out on the server, 0 when none.
    int64_t lowestArenaRank(int serverId);
    // The roles of the server holding the arena ranks from to to, best first.
    std::vector<RoleRow> arenaRanks(int serverId, int64_t from, int64_t to);
    // Read through an index in the board's own order, so a board costs the same with a
    // hundred roles as with a million.
    std::vector<RoleRow> topRoles(int serverId, RoleOrder order, int limit);
    // The statement topRoles runs for a board (server id and limit bound as 1 and 2).
    static const char* topRolesQuery(RoleOrder order);
    // Up to limit player roles of the server from minLevel up, other than exceptRoleId, the
    // nearest to level first (ties: the lower level, then the older role). Two reads along
    // the level index, so the cost stays with the limit.
    std::vector<RoleRow> nearestLevels(int serverId, int64_t exceptRoleId, int64_t level,
                                       int64_t minLevel, int limit);
    // A role row the computer holds (an arena gladiator); false for a player's and for none.
    bool isGladiator(int64_t roleId);
    // A server id for a new piece of equipment, unique across roles and servers, so a piece
    // keeps its id when it changes hands.
    int64_t nextEquipServerId();
    // The same for a new soul.
    int64_t nextSoulServerId();

private:
    int64_t nextInSequence(const char* name);
    void migrate();
    RoleRow readRole(const Statement& st) const;

    Database db_;
};

}  // namespace mserver
