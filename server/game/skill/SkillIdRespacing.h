#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

class Database;

// The skill table's first layout started the lines of a class 30 ids apart, so a line's
// upper levels lay within 30 of the next line's first ones and the distance between two ids
// could not tell their lines apart. The table now starts them 100 apart; this storage step
// moves the ids each role has stored (learned skills and battle order) to the new layout.
// The old layout is written out here, since the table itself no longer holds it.
class SkillIdRespacing {
public:
    // The id in today's table of a row of the old layout; empty for an id it had no row for.
    static std::optional<int> newId(int64_t oldId);

    // Rewrites the learned skills and the battle order of one role's state. An order slot
    // whose id cannot be mapped is emptied; a learned skill that cannot be mapped is kept as
    // it stands. Each such id is described in `unmapped`.
    static void respace(nlohmann::json& state, std::vector<std::string>& unmapped);

    // The step itself: every role of the database, each id left out logged.
    static void migrate(Database& db);
};

}  // namespace mserver
