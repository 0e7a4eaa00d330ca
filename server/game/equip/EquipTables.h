#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shared/equip/EquipAttributes.h"

namespace mserver {

class SoulTables;

class FightRandom;

// The equipment rules the service takes from res/config: the templates of equipment.json,
// the strengthen steps of strengthen.json (both tables the client reads too) and the pool
// of best attributes new pieces draw from (equipment_best.json, the service's own).
//
// A stored piece is the wire's Equip object ({"serverId", "equipId", "slot",
// "strengthenLevel", "locked", "swallowLevel", "swallowExp", "bestAttrs", "extend"});
// entry() makes one and lines() reads what it adds to its wearer, so every feature that
// keeps or changes pieces goes through here.
class EquipTables {
public:
    struct Template {
        int id = 0;
        int color = 1;
        int quality = 1;
        int level = 1;
        int occupation = 0;  // 0 any class
        int region = 0;      // RegionType 1-7
        int power = 0;
        int64_t price = 0;
        std::array<int, mshared::Attribute::kMainCount> main{};
    };

    // Empty, with the table and the fault in error, when one cannot be used; a table that
    // is missing counts as one without rows.
    static std::optional<EquipTables> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<EquipTables> fromJson(const nlohmann::json& equipment,
                                               const nlohmann::json& strengthen,
                                               const nlohmann::json& best, std::string& error);

    // nullptr for an id without a usable row.
    const Template* equipment(int templateId) const;
    const std::vector<int>& strengthenSteps() const { return steps_; }
    // What the stored piece adds to its wearer at its own strengthen level; nothing for a
    // piece whose template the table lacks.
    std::vector<mshared::EquipAttributes::Line> lines(const nlohmann::json& piece) const;
    // The soul tables, which engrave on the worn pieces; null when load() found them
    // unusable (worn souls then add nothing) and for tables made by fromJson alone.
    const SoulTables* souls() const { return souls_.get(); }
    void setSouls(std::shared_ptr<const SoulTables> souls) { souls_ = std::move(souls); }

    // A stored piece of the template as it starts: strengthen 0, unlocked, nothing refined,
    // no best attributes; without a server id when serverId is 0 (a piece sold at once).
    static nlohmann::json entry(int templateId, int64_t serverId);
    // A new piece for the role's bag: entry() with best attributes drawn from the pool, as
    // many as its quality gives, no name twice.
    nlohmann::json newPiece(int templateId, int64_t serverId, FightRandom& random) const;
    // Draws the piece's best attributes anew, as a new piece of its template gets them.
    void drawBest(nlohmann::json& piece, FightRandom& random) const;
    // A refine tier's value as a piece keeps it ("xue1".."xue5": decimal text, or a whole
    // number); 0 for anything else, a negative or an overflowing number.
    static int64_t refineValue(const nlohmann::json& value);

private:
    struct BestRow {
        std::string name;
        int64_t perLevel = 1;
    };

    std::map<int, Template> templates_;
    std::vector<int> steps_;
    std::vector<int> bestCounts_;  // by quality from 1; higher qualities take the last
    std::vector<BestRow> bestPool_;
    std::shared_ptr<const SoulTables> souls_;
};

}  // namespace mserver
