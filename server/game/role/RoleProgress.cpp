/*
 * Applies earned experience and counted amounts to a role's record. addExp() turns experience into
 * levels, and when the level rises it has the attributes recomputed and the newly reached skills
 * learned. The caller's JSON is changed in place, and saving it is left to the caller.
 */
#include "server/game/role/RoleProgress.h"

#include <algorithm>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleRules.h"
#include "server/game/role/RoleAttributes.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

constexpr auto field = StoredJson::integer;

}  // namespace

void RoleProgress::addCount(json& record, const char* key, int64_t amount) {
    record[key] = std::clamp<int64_t>(field(record, key) + amount, 0, kWireMax);
}

RoleProgress::Result RoleProgress::addExp(json& record, json& state, int64_t exp,
                                          const GameConfig& config, const BattleRules& rules) {
    Result result;
    const int oldLevel = static_cast<int>(std::clamp<int64_t>(field(record, "level"), 1, 1000));
    int level = oldLevel;
    // A negative stored or added amount counts as 0, so experience cannot be taken away here.
    int64_t have = std::max<int64_t>(0, field(record, "exp")) + std::max<int64_t>(0, exp);
    while (true) {
        auto need = config.expToNext(level);
        // Stops when the level has no entry, the experience is too little, or there is no next
        // level. If levels 1 and 2 need 100 and 250, a level 1 role with 400 pays both and reaches
        // level 3 with 50 left, given that level 4 exists.
        if (!need || have < *need || !config.expToNext(level + 1)) break;
        have -= *need;
        ++level;
    }
    const auto maxExp = config.expToNext(level);
    if (maxExp && !config.expToNext(level + 1)) have = std::min(have, *maxExp);
    record["exp"] = std::min(have, kWireMax);
    if (maxExp) record["exp_max"] = *maxExp;

    if (level != oldLevel) {
        record["level"] = level;
        // The new level must be in the record by now: both recompute() and learnSkills() read it
        // from there.
        RoleAttributes::recompute(record, state, config.equipment());
        result.levelled = true;
        result.learned = learnSkills(record, state, rules);
    }
    return result;
}

bool RoleProgress::learnSkills(json& record, json& state, const BattleRules& rules) {
    const int occupation = static_cast<int>(field(record, "occupation"));
    const int64_t level = field(record, "level");
    json& learned = state["skillList"];
    if (!learned.is_array()) learned = json::array();
    auto knows = [&](int line) {
        for (const auto& skill : learned) {
            const int64_t id = skill.is_object() ? field(skill, "skillId") : 0;
            const auto* row =
                id > 0 && id <= INT32_MAX ? rules.skill(static_cast<int>(id)) : nullptr;
            // A row the tables lost still holds its line's place: ids of a line are consecutive.
            if (row ? row->line == line : id >= line && id < line + 30) return true;
        }
        return false;
    };
    bool added = false;
    for (const auto& row : rules.firstLevels(occupation)) {
        if (row.roleLevel <= level && !knows(row.line)) {
            learned.push_back({{"skillId", row.id}, {"exp", 0}});
            added = true;
        }
    }
    return added;
}

}  // namespace mserver
