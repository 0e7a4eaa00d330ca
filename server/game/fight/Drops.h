#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

class FightRandom;

// What a won fight drops (battle_drops.json over the equipment and tools tables), and how it
// reaches the role's bags.
class Drops {
public:
    struct Template {
        int id = 0;
        int color = 1;
        int occupation = 0;  // 0 any class
        int64_t price = 0;
    };
    struct ToolChance {
        int toolsId = 0;
        int64_t chance = 0;
        int64_t min = 1, max = 1;
    };
    // The colours a band drops by weight: white, green, blue, purple, gold. A piece of
    // another colour in its templates never drops.
    static constexpr size_t kDropColours = 5;
    struct Band {
        int minMapLevel = 0;
        std::array<int64_t, kDropColours> weights{};
        std::vector<int> templates;
        std::vector<int> bossTemplates;  // dropped by the band's map bosses alone
    };
    struct Roll {
        std::vector<int> equips;  // template ids
        std::map<int, int64_t> tools;
    };
    // What a role got from one or more fights.
    struct Loot {
        nlohmann::json kept = nlohmann::json::array();  // Equip entries put into the bag
        nlohmann::json sold = nlohmann::json::array();  // Equip entries sold at once
        std::map<int, int64_t> tools;
        int64_t saleGold = 0;
        std::array<int64_t, 5> byColor{};  // white .. gold, kept and sold alike

        void add(const Loot& other);
        int64_t toolCount() const;
    };

    static std::optional<Drops> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<Drops> fromJson(const nlohmann::json& drops,
                                         const nlohmann::json& equipment,
                                         const nlohmann::json& tools, std::string& error);

    // Pieces come from the band of the map's level (a boss's also from the band's boss
    // pieces) and fit the class; each piece's colour is drawn by the band's weights among
    // the colours it has such pieces of.
    Roll roll(FightRandom& random, int mapLevel, bool boss, int occupation) const;
    // Equipment goes into the bag while it has room and its colour is not set to be sold,
    // each piece made by newPiece from its template id; the rest is sold at once for its
    // template's price. Tools always fit.
    void credit(const Roll& roll, nlohmann::json& record, nlohmann::json& state,
                const std::function<nlohmann::json(int templateId)>& newPiece, Loot& loot) const;

    const Template* equipment(int id) const;
    // The band that drops on a map of this level; nullptr below every band.
    const Band* band(int mapLevel) const;

private:
    std::map<int, Template> templates_;
    std::vector<Band> bands_;  // by rising level
    int64_t monsterChance_ = 0, bossChance_ = 0, bossPieces_ = 1;
    std::vector<ToolChance> monsterTools_, bossTools_;
};

}  // namespace mserver
