#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/game/equip/EquipTables.h"

namespace mserver {

// The rules the service takes from the client's static tables under res/config: the
// experience of each level, the skills, the maps, the mall's catalogue and the equipment.
class GameConfig {
public:
    struct Skill {
        int id = 0;
        bool active = true;  // passive skills never go into the battle order
    };

    // One level of a skill line as the upgrade rules read it.
    struct SkillLevel {
        int id = 0;
        int line = 0;  // the id of the line's first level
        int level = 1;
        int occupation = 0;
        int requiredExp = 0;  // proficiency that fills this level
        int roleLevel = 1;
        bool active = true;
    };

    // One catalogue entry: a tools item sold for gems, at most buyLimit a day per role.
    struct MallOffer {
        int id = 0;  // the tools id
        int price = 0;
        int buyLimit = 1;
    };

    // Empty when a table the service needs is missing or broken; error says which.
    static std::optional<GameConfig> load(const std::filesystem::path& dir, std::string& error);

    // Level-1 skills of the class that a new role knows, in table order.
    const std::vector<Skill>& startingSkills(int occupation) const;
    // nullptr for an id without a row.
    const SkillLevel* skillLevel(int id) const;
    // Experience needed to leave the level; empty outside the table.
    std::optional<int64_t> expToNext(int level) const;
    int mapCount() const { return mapCount_; }
    // In table order; rows without a positive limit or with a negative price are left out.
    const std::vector<MallOffer>& mall() const { return mall_; }
    // nullptr for an id the catalogue does not sell.
    const MallOffer* mallOffer(int id) const;
    const EquipTables& equipment() const { return equipment_; }

    // The rows of dir/<name>.json, which must be a JSON array.
    static std::optional<nlohmann::json> loadTable(const std::filesystem::path& dir,
                                                   const std::string& name);

private:
    std::map<int, std::vector<Skill>> startingSkills_;
    std::map<int, SkillLevel> skillLevels_;
    std::map<int, int64_t> expToNext_;
    int mapCount_ = 0;
    std::vector<MallOffer> mall_;
    EquipTables equipment_;
};

}  // namespace mserver
