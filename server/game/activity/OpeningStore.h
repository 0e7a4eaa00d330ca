#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

class Database;
class Storage;

// What the server-opening events keep per game server in SQLite: the places taken of each
// seven-day task and the ranking holders frozen at the end of the two-day window. The
// schema is a step of Storage's list.
class OpeningStore {
public:
    enum Board { Level = 1, Arena = 2 };
    struct Holder {
        int place = 0;  // from 1
        int64_t roleId = 0;
        std::string name;
    };

    explicit OpeningStore(Database& db) : db_(db) {}

    int64_t placesTaken(int serverId, int taskId);
    // Takes one more place; false, changing nothing, when all `places` are taken.
    bool takePlace(int serverId, int taskId, int64_t places);

    bool frozen(int serverId);
    // Stores the holders of both boards once; a second call changes nothing.
    void freeze(int serverId, const std::vector<Holder>& level, const std::vector<Holder>& arena,
                int64_t now);
    std::vector<Holder> holders(int serverId, Board board);

private:
    Database& db_;
};

}  // namespace mserver
