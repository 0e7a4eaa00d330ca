/*
 * Reads and writes the counts of places taken, the freeze marks and the frozen holders of each
 * game server through prepared statements. takePlace and freeze check first and write after
 * without opening a transaction themselves, so the caller's transaction has to hold the steps
 * together.
 */
#include "server/game/activity/OpeningStore.h"

#include "server/storage/Database.h"

namespace mserver {

// A task has no row until its first place is taken, which reads as 0.
int64_t OpeningStore::placesTaken(int serverId, int taskId) {
    auto st = db_.prepare("SELECT taken FROM opening_places WHERE server_id = ? AND task_id = ?");
    st.bind(1, serverId).bind(2, taskId);
    return st.step() ? st.columnInt(0) : 0;
}

bool OpeningStore::takePlace(int serverId, int taskId, int64_t places) {
    // With 5 places the fifth call sees 4 and goes on, and the sixth sees 5 and is refused.
    if (placesTaken(serverId, taskId) >= places) return false;
    auto st = db_.prepare(
        "INSERT INTO opening_places(server_id, task_id, taken) VALUES(?, ?, 1) "
        "ON CONFLICT(server_id, task_id) DO UPDATE SET taken = taken + 1");
    st.bind(1, serverId).bind(2, taskId);
    st.execute();
    return true;
}

bool OpeningStore::frozen(int serverId) {
    auto st = db_.prepare("SELECT 1 FROM opening_frozen WHERE server_id = ?");
    st.bind(1, serverId);
    return st.step();
}

void OpeningStore::freeze(int serverId, const std::vector<Holder>& level,
                          const std::vector<Holder>& arena, int64_t now) {
    if (frozen(serverId)) return;
    // The mark has its own table, so a server frozen with empty lists still counts as frozen.
    auto mark = db_.prepare("INSERT INTO opening_frozen(server_id, frozen_at) VALUES(?, ?)");
    mark.bind(1, serverId).bind(2, now);
    mark.execute();
    for (auto [board, list] : {std::pair{Level, &level}, std::pair{Arena, &arena}}) {
        for (const Holder& h : *list) {
            auto st = db_.prepare(
                "INSERT INTO opening_holders(server_id, board, place, role_id, name) "
                "VALUES(?, ?, ?, ?, ?)");
            // The board is stored as its enum number, so those numbers must stay as they are once
            // rows exist.
            st.bind(1, serverId).bind(2, static_cast<int64_t>(board)).bind(3, h.place);
            st.bind(4, h.roleId).bind(5, h.name);
            st.execute();
        }
    }
}

std::vector<OpeningStore::Holder> OpeningStore::holders(int serverId, Board board) {
    auto st = db_.prepare(
        "SELECT place, role_id, name FROM opening_holders WHERE server_id = ? AND board = ? "
        "ORDER BY place");
    st.bind(1, serverId).bind(2, static_cast<int64_t>(board));
    std::vector<Holder> out;
    while (st.step())
        out.push_back(Holder{static_cast<int>(st.columnInt(0)), st.columnInt(1), st.columnText(2)});
    return out;
}

}  // namespace mserver
