/*
 * Builds the rule tables from JSON files once and then answers lookups from memory. load reads
 * skills, maps, experience, the mall and equipment in turn; a missing skill or experience table or
 * a failed equipment load ends it without a config, while maps and the mall may be absent.
 * Unusable skill, experience and mall rows are skipped instead of failing the load. Pointers
 * returned by the lookups go into the object's own containers, so they must not outlive it.
 */
#include "server/game/GameConfig.h"

#include <algorithm>

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr auto intField = StoredJson::findInteger;

}  // namespace

std::optional<json> GameConfig::loadTable(const std::filesystem::path& dir,
                                          const std::string& name) {
    auto rows = StoredJson::file(dir / (name + ".json"));
    if (!rows || !rows->is_array()) return std::nullopt;
    return rows;
}

std::optional<GameConfig> GameConfig::load(const std::filesystem::path& dir, std::string& error) {
    GameConfig config;
    auto skills = loadTable(dir, "skill");
    if (!skills) {
        error = "skill.json";
        return std::nullopt;
    }
    for (const auto& row : *skills) {
        auto id = intField(row, "id");
        auto occupation = intField(row, "occupation");
        auto level = intField(row, "level");
        auto roleLevel = intField(row, "roleLevel");
        if (!id || !occupation || !level || *id <= 0 || *id > INT32_MAX) continue;
        auto fits = [](int64_t v) { return v >= 0 && v <= INT32_MAX; };
        // A missing requiredExp becomes -1, which fits() refuses, so that row gives no SkillLevel;
        // a missing roleLevel counts as 1.
        const int64_t need = intField(row, "requiredExp").value_or(-1);
        const int64_t needLevel = roleLevel.value_or(1);
        if (*level >= 1 && *level < *id && fits(need) && fits(*occupation) && fits(needLevel)) {
            SkillLevel& s = config.skillLevels_[static_cast<int>(*id)];
            s.id = static_cast<int>(*id);
            s.line = static_cast<int>(*id - *level + 1);
            s.level = static_cast<int>(*level);
            s.occupation = static_cast<int>(*occupation);
            s.requiredExp = static_cast<int>(need);
            s.roleLevel = static_cast<int>(needLevel);
            s.active = intField(row, "type").value_or(1) == 1;
        }
        // Stands outside the check above, so a level 1 row without requiredExp can still be a
        // starting skill.
        if (*level == 1 && roleLevel.value_or(1) <= 1) {
            config.startingSkills_[static_cast<int>(*occupation)].push_back(
                {static_cast<int>(*id), intField(row, "type").value_or(1) == 1});
        }
    }
    if (auto maps = loadTable(dir, "maps")) config.mapCount_ = static_cast<int>(maps->size());

    auto levels = loadTable(dir, "levelexp");
    if (!levels) {
        error = "levelexp.json";
        return std::nullopt;
    }
    for (const auto& row : *levels) {
        auto level = intField(row, "level");
        auto exp = intField(row, "exp");
        // A row whose exp is missing, zero or negative adds no entry, and expToNext is empty for a
        // level without one.
        if (level && exp && *exp > 0 && *exp <= INT32_MAX) {
            config.expToNext_[static_cast<int>(*level)] = *exp;
        }
    }
    if (!config.expToNext(1)) {
        error = "levelexp.json has no level 1";
        return std::nullopt;
    }

    // Without a catalogue the mall sells nothing; the rest of the game still plays.
    auto mall = loadTable(dir, "mall");
    for (const auto& row : mall ? *mall : json::array()) {
        auto id = intField(row, "id");
        auto price = intField(row, "price");
        auto limit = intField(row, "buyLimit");
        // mallOffer searches the rows taken so far, so of two valid rows with the same id the
        // first wins.
        if (!id || !price || !limit || *id <= 0 || *id > INT32_MAX || *price < 0 ||
            *price > INT32_MAX || *limit < 1 || *limit > INT32_MAX ||
            config.mallOffer(static_cast<int>(*id))) {
            continue;
        }
        config.mall_.push_back(
            {static_cast<int>(*id), static_cast<int>(*price), static_cast<int>(*limit)});
    }
    auto equipment = EquipTables::load(dir, error);
    if (!equipment) return std::nullopt;
    config.equipment_ = std::move(*equipment);
    return config;
}

const std::vector<GameConfig::Skill>& GameConfig::startingSkills(int occupation) const {
    // Static, so the reference returned for an occupation without skills stays valid after the
    // call.
    static const std::vector<Skill> none;
    auto it = startingSkills_.find(occupation);
    return it == startingSkills_.end() ? none : it->second;
}

const GameConfig::SkillLevel* GameConfig::skillLevel(int id) const {
    auto it = skillLevels_.find(id);
    return it == skillLevels_.end() ? nullptr : &it->second;
}

const GameConfig::MallOffer* GameConfig::mallOffer(int id) const {
    auto it = std::find_if(mall_.begin(), mall_.end(),
                           [id](const MallOffer& offer) { return offer.id == id; });
    // Points into mall_, so it holds only while that vector does not grow; load uses it just as a
    // presence test.
    return it == mall_.end() ? nullptr : &*it;
}

std::optional<int64_t> GameConfig::expToNext(int level) const {
    auto it = expToNext_.find(level);
    if (it == expToNext_.end()) return std::nullopt;
    return it->second;
}

}  // namespace mserver
