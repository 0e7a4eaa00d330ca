/*
 * Reads the computer's gladiators from a JSON table, writes them into storage as ordinary role
 * rows, and answers questions about ranks from those rows. load touches no database and hands its
 * checked list on; seed takes such a list and does its writes in one transaction. The remaining
 * methods are plain queries on storage, so a gladiator is found by rank just as a player is, and
 * the gladiator column of the roles table marks the difference.
 */
#include "server/game/arena/ArenaLadder.h"

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleFactory.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int kTopLevel = 1000;
constexpr size_t kNameBytes = 64;

}  // namespace

// One bad row refuses the whole table, so a caller gets the complete list in file order or nothing
// but the reason.
std::optional<std::vector<ArenaLadder::Gladiator>> ArenaLadder::load(
    const std::filesystem::path& dir, std::string& error) {
    auto rows = StoredJson::file(dir / "arena_gladiators.json");
    if (!rows || !rows->is_array()) {
        error = "arena_gladiators.json is missing or not a list";
        return std::nullopt;
    }
    std::vector<Gladiator> out;
    for (const auto& row : *rows) {
        // findInteger reads nothing from a row that is no object.
        const auto occupation = StoredJson::findInteger(row, "occupation");
        const auto sex = StoredJson::findInteger(row, "sex");
        const auto level = StoredJson::findInteger(row, "level");
        const auto name = row.find("name");
        // Each value is tested for presence before it is read. The name limit counts bytes, not
        // characters: at three bytes each in UTF-8, 21 Chinese characters (63 bytes) fit and 22 do
        // not.
        if (!occupation || *occupation < 1 || *occupation > 3 || !sex || *sex < 0 || *sex > 1 ||
            !level || *level < 1 || *level > kTopLevel || name == row.end() || !name->is_string() ||
            name->get_ref<const std::string&>().empty() ||
            name->get_ref<const std::string&>().size() > kNameBytes) {
            error = "arena_gladiators.json: a row needs a name, occupation 1-3, sex 0-1, level";
            return std::nullopt;
        }
        out.push_back(Gladiator{name->get<std::string>(), static_cast<int>(*occupation),
                                static_cast<int>(*sex), static_cast<int>(*level)});
    }
    return out;
}

void ArenaLadder::seed(const std::vector<Gladiator>& gladiators, const GameConfig& config,
                       const EquipTables& equipment, int64_t now) {
    Database& db = storage_.database();
    Database::Transaction tx(db);
    auto seeded = db.prepare("SELECT 1 FROM roles WHERE server_id = ? AND gladiator = 1 LIMIT 1");
    seeded.bind(1, serverId_);
    // One marked row is enough to stop a second seeding. Nothing has been written yet, so leaving
    // without a commit loses nothing.
    if (seeded.step()) return;
    // The worst rank in use; each gladiator added takes the next number. After a last rank of 7
    // the first one gets 8, and a skipped name leaves no gap because the rank is raised only
    // further down.
    int64_t rank = storage_.lowestArenaRank(serverId_);
    for (const Gladiator& g : gladiators) {
        if (storage_.roleNameTaken(serverId_, g.name)) {
            ServerLog::warn("the arena gladiator " + g.name + " is left out: a role has the name");
            continue;
        }
        // A user of its own that has no name, password or channel account: nobody logs in.
        db.prepare("INSERT INTO accounts(created_at) VALUES(?)").bind(1, now).execute();
        // Must be read before insertRole, whose own insert would replace the last id.
        const int64_t userId = db.lastInsertId();
        RoleFactory::NewRole fresh;
        fresh.serverId = serverId_;
        fresh.userId = userId;
        fresh.name = g.name;
        fresh.occupation = g.occupation;
        fresh.sex = g.sex;
        fresh.arenaRank = ++rank;
        fresh.now = now;
        fresh.roleId = storage_.insertRole(serverId_, userId, g.name, now);
        RoleRow row = RoleFactory::create(config, fresh);
        json record = StoredJson::object(row.record);
        const json state = StoredJson::object(row.state);
        record["level"] = g.level;
        // The level has to be in the record before the attributes are worked out, and the power is
        // computed from the record after that. The columns of the row are then set to the same
        // values.
        RoleAttributes::recompute(record, state, equipment);
        record["power"] = RoleFactory::power(record);
        row.level = g.level;
        row.power = record["power"].get<int64_t>();
        row.record = record.dump();
        storage_.saveRole(row);
        // This mark is what the check at the top of seed looks for. If every name was taken, no
        // row is marked and a later call tries again.
        db.prepare("UPDATE roles SET gladiator = 1 WHERE role_id = ?")
            .bind(1, row.roleId)
            .execute();
    }
    tx.commit();
}

std::optional<RoleRow> ArenaLadder::holder(int64_t rank) {
    // The same rank as both bounds narrows the range to one place on the ladder.
    auto rows = storage_.arenaRanks(serverId_, rank, rank);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<RoleRow> ArenaLadder::top(int count) {
    return storage_.topRoles(serverId_, RoleOrder::Arena, count);
}

bool ArenaLadder::isGladiator(int64_t roleId) {
    auto st = storage_.database().prepare("SELECT gladiator FROM roles WHERE role_id = ?");
    st.bind(1, roleId);
    // A role id with no row counts as no gladiator.
    return st.step() && st.columnInt(0) == 1;
}

}  // namespace mserver
