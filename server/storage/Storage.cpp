#include "server/storage/Storage.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>

#include "server/game/skill/SkillIdRespacing.h"
#include "server/storage/DatabaseError.h"

namespace mserver {
namespace {

// A step of the schema: its text, or code for a step that rewrites stored values.
struct Migration {
    constexpr Migration(const char* text) : sql(text) {}
    constexpr Migration(void (*code)(Database&)) : run(code) {}
    const char* sql = nullptr;
    void (*run)(Database&) = nullptr;
};

// Step n brings the schema from version n to n + 1.
constexpr std::array<Migration, Storage::kSchemaVersion> kMigrations = {
    R"sql(
CREATE TABLE accounts(
  user_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT UNIQUE,
  password_hash TEXT,
  created_at INTEGER NOT NULL);
CREATE TABLE channel_accounts(
  channel TEXT NOT NULL,
  channel_user TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  PRIMARY KEY(channel, channel_user));
CREATE TABLE game_servers(
  server_id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  status INTEGER NOT NULL,
  opened_at INTEGER NOT NULL);
CREATE TABLE roles(
  role_id INTEGER PRIMARY KEY AUTOINCREMENT,
  server_id INTEGER NOT NULL REFERENCES game_servers(server_id),
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  name TEXT NOT NULL,
  level INTEGER NOT NULL DEFAULT 1,
  power INTEGER NOT NULL DEFAULT 0,
  arena_rank INTEGER NOT NULL DEFAULT 0,
  record TEXT NOT NULL DEFAULT '{}',
  state TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL,
  UNIQUE(server_id, user_id),
  UNIQUE(server_id, name));
CREATE INDEX roles_by_level ON roles(server_id, level DESC, role_id);
CREATE INDEX roles_by_power ON roles(server_id, power DESC, role_id);
CREATE INDEX roles_by_arena ON roles(server_id, arena_rank);
)sql",
    R"sql(
CREATE TABLE sequences(
  name TEXT PRIMARY KEY,
  next_value INTEGER NOT NULL);
)sql",
    // Families, their members (a role belongs to one family at most) and the applications
    // waiting for the officers. The guard and war columns belong to those features.
    R"sql(
CREATE TABLE families(
  family_id INTEGER PRIMARY KEY AUTOINCREMENT,
  server_id INTEGER NOT NULL REFERENCES game_servers(server_id),
  name TEXT NOT NULL,
  level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0,
  declaration TEXT NOT NULL DEFAULT '',
  announcement TEXT NOT NULL DEFAULT '',
  guard_boss INTEGER NOT NULL DEFAULT 1,
  guard_blood INTEGER NOT NULL DEFAULT 0,
  guard_box INTEGER NOT NULL DEFAULT 0,
  war_city INTEGER NOT NULL DEFAULT 0,
  war_actors TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  UNIQUE(server_id, name));
CREATE INDEX families_by_standing ON families(server_id, level DESC, experience DESC, created_at);
CREATE TABLE family_members(
  role_id INTEGER PRIMARY KEY REFERENCES roles(role_id),
  family_id INTEGER NOT NULL REFERENCES families(family_id),
  job INTEGER NOT NULL,
  contribution INTEGER NOT NULL DEFAULT 0,
  guard_left INTEGER NOT NULL DEFAULT 0,
  guard_bought INTEGER NOT NULL DEFAULT 0,
  guard_gift INTEGER NOT NULL DEFAULT 0,
  war_pay INTEGER NOT NULL DEFAULT 0,
  joined_at INTEGER NOT NULL);
CREATE INDEX family_members_by_family ON family_members(family_id, job);
CREATE TABLE family_applications(
  family_id INTEGER NOT NULL REFERENCES families(family_id),
  role_id INTEGER NOT NULL REFERENCES roles(role_id),
  applied_at INTEGER NOT NULL,
  PRIMARY KEY(family_id, role_id));
CREATE INDEX family_applications_by_role ON family_applications(role_id);
)sql",
    // The lines of the skill table moved apart; the ids the roles hold move with them.
    &SkillIdRespacing::migrate,
    // The boards break ties by the other figure; without it in the index every request sorted
    // all roles of the server.
    R"sql(
DROP INDEX roles_by_level;
DROP INDEX roles_by_power;
CREATE INDEX roles_by_level ON roles(server_id, level DESC, power DESC, role_id);
CREATE INDEX roles_by_power ON roles(server_id, power DESC, level DESC, role_id);
)sql",
    // Gift codes operators add (no number of uses: every role may use one) and the roles
    // that used each.
    R"sql(
CREATE TABLE gift_codes(
  code TEXT PRIMARY KEY,
  award TEXT NOT NULL,
  uses_left INTEGER,
  created_at INTEGER NOT NULL);
CREATE TABLE gift_code_uses(
  code TEXT NOT NULL REFERENCES gift_codes(code),
  role_id INTEGER NOT NULL REFERENCES roles(role_id),
  used_at INTEGER NOT NULL,
  PRIMARY KEY(code, role_id));
)sql",
    // The family card: the level a member bought (0 none) and the server days of its last
    // claims of the family's share and of its own; the day the family's card data last went
    // out to its members.
    R"sql(
ALTER TABLE family_members ADD COLUMN card_level INTEGER NOT NULL DEFAULT 0;
ALTER TABLE family_members ADD COLUMN card_family_day INTEGER NOT NULL DEFAULT -1;
ALTER TABLE family_members ADD COLUMN card_own_day INTEGER NOT NULL DEFAULT -1;
ALTER TABLE families ADD COLUMN card_day INTEGER NOT NULL DEFAULT -1;
)sql",
    // The server-opening events: the places of each seven-day task taken on a game server,
    // and the holders of its level and arena rankings, frozen once when the two-day window
    // has run out (a server whose holders were frozen has its row in opening_frozen, even
    // when it had no role to hold a place).
    R"sql(
CREATE TABLE opening_places(
  server_id INTEGER NOT NULL,
  task_id INTEGER NOT NULL,
  taken INTEGER NOT NULL,
  PRIMARY KEY(server_id, task_id));
CREATE TABLE opening_frozen(
  server_id INTEGER PRIMARY KEY,
  frozen_at INTEGER NOT NULL);
CREATE TABLE opening_holders(
  server_id INTEGER NOT NULL,
  board INTEGER NOT NULL,
  place INTEGER NOT NULL,
  role_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  PRIMARY KEY(server_id, board, place));
)sql",
    // The family guard's cycles: the week a family's bosses, chest and claims last began, and
    // the server day a member's challenges were last given back.
    R"sql(
ALTER TABLE families ADD COLUMN guard_week INTEGER NOT NULL DEFAULT -1;
ALTER TABLE family_members ADD COLUMN guard_day INTEGER NOT NULL DEFAULT -1;
)sql",
    // The city war: the order families registered in (families.war_city and war_actors hold
    // the city and the members who joined; family_members.war_pay 1 once the salary of the
    // last war was taken) and, per game server, the last war fought: its battle second, the
    // holders of the three cities, the families registered for it and its matches.
    R"sql(
ALTER TABLE families ADD COLUMN war_order INTEGER NOT NULL DEFAULT 0;
CREATE TABLE family_wars(
  server_id INTEGER PRIMARY KEY REFERENCES game_servers(server_id),
  fought_at INTEGER NOT NULL,
  holders TEXT NOT NULL,
  entrants TEXT NOT NULL,
  matches TEXT NOT NULL);
)sql",
    // Recharge orders of the test payment channel: open until their payment is confirmed,
    // then credited once.
    R"sql(
CREATE TABLE charge_orders(
  order_id TEXT PRIMARY KEY,
  role_id INTEGER NOT NULL REFERENCES roles(role_id),
  code INTEGER NOT NULL,
  kind TEXT NOT NULL,
  price INTEGER NOT NULL,
  state TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  credited_at INTEGER);
CREATE INDEX charge_orders_by_role ON charge_orders(role_id);
)sql",
    // The arena's computer-held gladiators: role rows of the ladder that no player logs in to
    // (their user has neither a name nor a channel account); the level and power boards leave
    // them out.
    R"sql(
ALTER TABLE roles ADD COLUMN gladiator INTEGER NOT NULL DEFAULT 0;
)sql",
    // Mails per role: kind, state, the other player of a fight mail (as it stood when the
    // mail was written), the attachment text of an award, the piece of a fight as JSON, and
    // for a revenge pair the other side's mail. mail_days holds the last server day whose
    // arena awards went out.
    R"sql(
CREATE TABLE mails(
  mail_id INTEGER PRIMARY KEY AUTOINCREMENT,
  role_id INTEGER NOT NULL REFERENCES roles(role_id),
  kind INTEGER NOT NULL,
  state INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  side INTEGER NOT NULL DEFAULT 0,
  revenges INTEGER NOT NULL DEFAULT 0,
  pair_id INTEGER,
  sender_id INTEGER NOT NULL DEFAULT 0,
  sender_name TEXT NOT NULL DEFAULT '',
  sender_occupation INTEGER NOT NULL DEFAULT 0,
  sender_sex INTEGER NOT NULL DEFAULT 0,
  sender_power INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL DEFAULT '',
  attachments TEXT,
  piece TEXT);
CREATE INDEX mails_by_role ON mails(role_id, state);
CREATE TABLE mail_days(
  server_id INTEGER PRIMARY KEY REFERENCES game_servers(server_id),
  arena_day INTEGER NOT NULL);
)sql",
};

#define MORA_ROLE_COLUMNS                                                                     \
    "SELECT role_id, server_id, user_id, name, level, power, arena_rank, record, state FROM " \
    "roles "

}  // namespace

Storage::Storage(const std::filesystem::path& file) : db_(file) {
    migrate();
}

int Storage::schemaVersion() {
    auto st = db_.prepare("SELECT version FROM schema_version");
    return st.step() ? static_cast<int>(st.columnInt(0)) : 0;
}

void Storage::migrate() {
    db_.execFixed("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    int version = schemaVersion();
    if (version > kSchemaVersion) {
        throw DatabaseError("the data directory holds a newer schema (" + std::to_string(version) +
                            ") than this service knows");
    }
    while (version < kSchemaVersion) {
        Database::Transaction tx(db_);
        const Migration& step = kMigrations[static_cast<size_t>(version)];
        if (step.sql) {
            db_.execFixed(step.sql);
        } else {
            step.run(db_);
        }
        ++version;
        db_.prepare("DELETE FROM schema_version").execute();
        db_.prepare("INSERT INTO schema_version(version) VALUES(?)").bind(1, version).execute();
        tx.commit();
    }
}

std::optional<AccountRow> Storage::findAccount(std::string_view name) {
    auto st = db_.prepare("SELECT user_id, password_hash FROM accounts WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return AccountRow{st.columnInt(0), st.columnText(1)};
}

std::optional<int64_t> Storage::createAccount(std::string_view name, std::string_view passwordHash,
                                              int64_t now) {
    auto st = db_.prepare("INSERT INTO accounts(name, password_hash, created_at) VALUES(?, ?, ?)");
    st.bind(1, name).bind(2, passwordHash).bind(3, now);
    if (st.execute() == SQLITE_CONSTRAINT) return std::nullopt;
    return db_.lastInsertId();
}

void Storage::setPasswordHash(int64_t userId, std::string_view passwordHash) {
    db_.prepare("UPDATE accounts SET password_hash = ? WHERE user_id = ?")
        .bind(1, passwordHash)
        .bind(2, userId)
        .execute();
}

int64_t Storage::channelUser(std::string_view channel, std::string_view channelUserId,
                             int64_t now) {
    Database::Transaction tx(db_);
    auto find =
        db_.prepare("SELECT user_id FROM channel_accounts WHERE channel = ? AND channel_user = ?");
    find.bind(1, channel).bind(2, channelUserId);
    if (find.step()) return find.columnInt(0);
    db_.prepare("INSERT INTO accounts(created_at) VALUES(?)").bind(1, now).execute();
    int64_t userId = db_.lastInsertId();
    auto link =
        db_.prepare("INSERT INTO channel_accounts(channel, channel_user, user_id) VALUES(?, ?, ?)");
    link.bind(1, channel).bind(2, channelUserId).bind(3, userId).execute();
    tx.commit();
    return userId;
}

bool Storage::userExists(int64_t userId) {
    auto st = db_.prepare("SELECT 1 FROM accounts WHERE user_id = ?");
    st.bind(1, userId);
    return st.step();
}

GameServerRow Storage::ensureGameServer(int serverId, std::string_view name, int status,
                                        int64_t now) {
    auto insert = db_.prepare(
        "INSERT OR IGNORE INTO game_servers(server_id, name, status, opened_at) "
        "VALUES(?, ?, ?, ?)");
    insert.bind(1, serverId).bind(2, name).bind(3, status).bind(4, now).execute();
    auto st = db_.prepare("SELECT name, status, opened_at FROM game_servers WHERE server_id = ?");
    st.bind(1, serverId);
    if (!st.step()) throw DatabaseError("game server row missing after insert");
    return GameServerRow{serverId, st.columnText(0), static_cast<int>(st.columnInt(1)),
                         st.columnInt(2)};
}

RoleRow Storage::readRole(const Statement& st) const {
    RoleRow row;
    row.roleId = st.columnInt(0);
    row.serverId = static_cast<int>(st.columnInt(1));
    row.userId = st.columnInt(2);
    row.name = st.columnText(3);
    row.level = st.columnInt(4);
    row.power = st.columnInt(5);
    row.arenaRank = st.columnInt(6);
    row.record = st.columnText(7);
    row.state = st.columnText(8);
    return row;
}

std::optional<RoleRow> Storage::findRole(int serverId, int64_t userId) {
    auto st = db_.prepare(MORA_ROLE_COLUMNS "WHERE server_id = ? AND user_id = ?");
    st.bind(1, serverId).bind(2, userId);
    if (!st.step()) return std::nullopt;
    return readRole(st);
}

std::optional<RoleRow> Storage::findRoleById(int64_t roleId) {
    auto st = db_.prepare(MORA_ROLE_COLUMNS "WHERE role_id = ?");
    st.bind(1, roleId);
    if (!st.step()) return std::nullopt;
    return readRole(st);
}

bool Storage::roleNameTaken(int serverId, std::string_view name) {
    auto st = db_.prepare("SELECT 1 FROM roles WHERE server_id = ? AND name = ?");
    st.bind(1, serverId).bind(2, name);
    return st.step();
}

int64_t Storage::insertRole(int serverId, int64_t userId, std::string_view name, int64_t now) {
    auto st =
        db_.prepare("INSERT INTO roles(server_id, user_id, name, created_at) VALUES(?, ?, ?, ?)");
    st.bind(1, serverId).bind(2, userId).bind(3, name).bind(4, now);
    if (st.execute() == SQLITE_CONSTRAINT) {
        throw DatabaseError("role row refused by a uniqueness rule");
    }
    return db_.lastInsertId();
}

void Storage::saveRole(const RoleRow& role) {
    auto st = db_.prepare(
        "UPDATE roles SET level = ?, power = ?, arena_rank = ?, record = ?, state = ? "
        "WHERE role_id = ?");
    st.bind(1, role.level).bind(2, role.power).bind(3, role.arenaRank).bind(4, role.record);
    st.bind(5, role.state).bind(6, role.roleId).execute();
}

int64_t Storage::lowestArenaRank(int serverId) {
    auto st = db_.prepare("SELECT COALESCE(MAX(arena_rank), 0) FROM roles WHERE server_id = ?");
    st.bind(1, serverId);
    return st.step() ? st.columnInt(0) : 0;
}

std::vector<RoleRow> Storage::arenaRanks(int serverId, int64_t from, int64_t to) {
    auto st = db_.prepare(MORA_ROLE_COLUMNS
                          "WHERE server_id = ? AND arena_rank BETWEEN ? AND ? "
                          "ORDER BY arena_rank, role_id");
    st.bind(1, serverId).bind(2, from).bind(3, to);
    std::vector<RoleRow> rows;
    while (st.step()) rows.push_back(readRole(st));
    return rows;
}

const char* Storage::topRolesQuery(RoleOrder order) {
    switch (order) {
        case RoleOrder::Level:
            return MORA_ROLE_COLUMNS
                "WHERE server_id = ? AND gladiator = 0 ORDER BY level DESC, power DESC, role_id "
                "LIMIT ?";
        case RoleOrder::Power:
            return MORA_ROLE_COLUMNS
                "WHERE server_id = ? AND gladiator = 0 ORDER BY power DESC, level DESC, role_id "
                "LIMIT ?";
        case RoleOrder::Arena:
            break;
    }
    return MORA_ROLE_COLUMNS
        "WHERE server_id = ? AND arena_rank > 0 ORDER BY arena_rank, role_id LIMIT ?";
}

std::vector<RoleRow> Storage::topRoles(int serverId, RoleOrder order, int limit) {
    auto st = db_.prepare(topRolesQuery(order));
    st.bind(1, serverId).bind(2, limit);
    std::vector<RoleRow> rows;
    while (st.step()) rows.push_back(readRole(st));
    return rows;
}

std::vector<RoleRow> Storage::nearestLevels(int serverId, int64_t exceptRoleId, int64_t level,
                                            int64_t minLevel, int limit) {
    auto above = db_.prepare(MORA_ROLE_COLUMNS
                             "WHERE server_id = ? AND gladiator = 0 AND role_id <> ? AND "
                             "level >= ? ORDER BY level, role_id LIMIT ?");
    above.bind(1, serverId).bind(2, exceptRoleId).bind(3, std::max(level, minLevel)).bind(4, limit);
    std::vector<RoleRow> up;
    while (above.step()) up.push_back(readRole(above));
    auto below = db_.prepare(MORA_ROLE_COLUMNS
                             "WHERE server_id = ? AND gladiator = 0 AND role_id <> ? AND "
                             "level < ? AND level >= ? ORDER BY level DESC, role_id LIMIT ?");
    below.bind(1, serverId).bind(2, exceptRoleId).bind(3, level).bind(4, minLevel).bind(5, limit);
    std::vector<RoleRow> down;
    while (below.step()) down.push_back(readRole(below));
    // Merged by distance; a tie goes to the lower level.
    std::vector<RoleRow> rows;
    size_t u = 0, d = 0;
    while (rows.size() < static_cast<size_t>(std::max(limit, 0)) &&
           (u < up.size() || d < down.size())) {
        const bool takeDown =
            d < down.size() && (u >= up.size() || level - down[d].level <= up[u].level - level);
        rows.push_back(takeDown ? std::move(down[d++]) : std::move(up[u++]));
    }
    return rows;
}

bool Storage::isGladiator(int64_t roleId) {
    auto st = db_.prepare("SELECT gladiator FROM roles WHERE role_id = ?");
    st.bind(1, roleId);
    return st.step() && st.columnInt(0) != 0;
}

int64_t Storage::nextEquipServerId() {
    return nextInSequence("equipment");
}

int64_t Storage::nextSoulServerId() {
    return nextInSequence("soul");
}

int64_t Storage::nextInSequence(const char* name) {
    db_.prepare("INSERT OR IGNORE INTO sequences(name, next_value) VALUES(?, 1)")
        .bind(1, name)
        .execute();
    auto st = db_.prepare("SELECT next_value FROM sequences WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) throw DatabaseError(std::string("the id sequence ") + name + " is missing");
    const int64_t id = st.columnInt(0);
    db_.prepare("UPDATE sequences SET next_value = ? WHERE name = ?")
        .bind(1, id + 1)
        .bind(2, name)
        .execute();
    return id;
}

}  // namespace mserver
