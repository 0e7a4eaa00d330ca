/*
 * Moves stored skill ids from the old table layout to today's. migrate reads each role's state,
 * respace rewrites the ids in it, and newId maps a single id through the table of line starts. The
 * mapping must be applied once per role: an id that has been moved can fall into the old range of
 * another line. For example, old 300031 becomes 300101, which a second run would read as the
 * eleventh id of the line at 300091 and turn into 300311.
 */
#include "server/game/skill/SkillIdRespacing.h"

#include <array>
#include <utility>

#include "server/ServerLog.h"
#include "server/storage/Database.h"

namespace mserver {
namespace {

using nlohmann::json;

// The number of ids in one line, so the line at 300001 covers 300001 to 300021, and 300022 to
// 300030 belong to no line.
constexpr int kLevelsOfLine = 21;

// The first id of every line in the old layout, and where that line starts now.
constexpr std::array<std::pair<int, int>, 18> kLines = {{
    {300001, 300001},
    {300031, 300101},
    {300061, 300201},
    {300091, 300301},
    {300121, 300401},
    {330001, 330001},
    {330031, 330101},
    {330061, 330201},
    {330091, 330301},
    {330121, 330401},
    {340001, 340001},
    {340031, 340101},
    {340061, 340201},
    {340091, 340301},
    {340121, 340401},
    {360001, 360001},
    {370001, 370001},
    {390001, 390001},
}};

// A value that is not an integer, such as text or null, counts as an id that cannot be mapped.
std::optional<int> idOf(const json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    return SkillIdRespacing::newId(value.get<int64_t>());
}

}  // namespace

std::optional<int> SkillIdRespacing::newId(int64_t oldId) {
    for (const auto& [oldFirst, newFirst] : kLines) {
        // The distance from the line's start is kept: 300035 lies 4 past 300031 and becomes 300101
        // + 4 = 300105. The distance is below kLevelsOfLine, so the cast loses nothing.
        if (oldId >= oldFirst && oldId < oldFirst + kLevelsOfLine)
            return newFirst + static_cast<int>(oldId - oldFirst);
    }
    return std::nullopt;
}

void SkillIdRespacing::respace(json& state, std::vector<std::string>& unmapped) {
    if (auto it = state.find("skillList"); it != state.end() && it->is_array()) {
        for (auto& learned : *it) {
            if (!learned.is_object() || !learned.contains("skillId")) continue;
            // A reference into the state, so the id changes in place and the other fields of the
            // entry stay.
            json& id = learned["skillId"];
            if (auto mapped = idOf(id)) {
                id = *mapped;
            } else {
                unmapped.push_back("learned skill " + id.dump() + " kept");
            }
        }
    }
    if (auto it = state.find("settingSkills"); it != state.end() && it->is_array()) {
        for (auto& slot : *it) {
            // 0 marks an empty slot. Without this test it would be reported as an id that cannot
            // be mapped.
            if (slot.is_number_integer() && slot.get<int64_t>() == 0) continue;
            if (auto mapped = idOf(slot)) {
                slot = *mapped;
            } else {
                // The text must be built before the slot is set to 0, or it would name the wrong
                // id.
                unmapped.push_back("battle order skill " + slot.dump() + " left out");
                slot = 0;
            }
        }
    }
}

void SkillIdRespacing::migrate(Database& db) {
    // The new states are gathered first and written once the SELECT statement has gone out of
    // scope, which keeps the updates out of the walk over the same table.
    std::vector<std::pair<int64_t, std::string>> changed;
    {
        auto st = db.prepare("SELECT role_id, state FROM roles");
        while (st.step()) {
            const int64_t roleId = st.columnInt(0);
            // With exceptions turned off, broken JSON gives a discarded value. That is not an
            // object, so the role is skipped below and the run goes on.
            json state = json::parse(st.columnText(1), nullptr, false);
            if (!state.is_object()) {
                ServerLog::warn("skill ids: role " + std::to_string(roleId) +
                                " has an unreadable state, left as it is");
                continue;
            }
            std::vector<std::string> unmapped;
            respace(state, unmapped);
            for (const auto& what : unmapped)
                ServerLog::warn("skill ids: role " + std::to_string(roleId) + ": " + what +
                                ", no row of the old table");
            // Each readable role is written back, even if none of its ids moved.
            changed.emplace_back(roleId, state.dump());
        }
    }
    for (const auto& [roleId, state] : changed) {
        db.prepare("UPDATE roles SET state = ? WHERE role_id = ?")
            .bind(1, state)
            .bind(2, roleId)
            .execute();
    }
}

}  // namespace mserver
