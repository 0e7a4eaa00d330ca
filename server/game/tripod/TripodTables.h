#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

// The tripod's rules from res/config: its levels and what a melting gives and hands back
// (tripod.json, the service's own), the refine tiers (equipmentrefine2.json) and the spirit
// levels (equip_swallow.json), both of which the client reads too.
class TripodTables {
public:
    struct Level {
        int level = 0;
        int64_t exp = 0;  // to leave the level; 0 at the top
        int64_t power = 0;
        // hp, mp, attack_min, attack_max, defence_min, defence_max
        std::array<int64_t, 6> attrs{};
    };
    struct ColorExp {
        int64_t base = 0;
        int64_t perLevel = 0;
    };
    struct ItemBack {
        int toolsId = 0;
        int64_t count = 0;
        int64_t chance = 0;  // hundredths of a percent
    };
    struct Tier {
        int64_t cost = 0;  // gold for tiers 1-3, gems for 4 and 5
        int64_t minValue = 1;
        int64_t maxValue = 1;
    };
    struct Spirit {
        int64_t needExp = 0;   // to leave the level; 0 at the top
        int64_t totalExp = 0;  // what a piece of the level is worth fed
    };

    static constexpr int kTopLevel = 80;
    static constexpr int kTopSpirit = 10;
    static constexpr int kTiers = 5;
    static constexpr const char* kAttrKeys[6] = {"hp",         "mp",          "attack_min",
                                                 "attack_max", "defence_min", "defence_max"};

    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<TripodTables> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<TripodTables> fromJson(const nlohmann::json& tripod,
                                                const nlohmann::json& refine,
                                                const nlohmann::json& swallow, std::string& error);

    // nullptr outside 1-80.
    const Level* level(int level) const;
    // Experience a melted piece of that colour and level gives.
    int64_t meltingExp(int color, int level) const;
    const std::vector<ItemBack>& itemsBack() const { return itemsBack_; }
    int equipBackFromColor() const { return equipBackFromColor_; }
    int64_t equipBackChance() const { return equipBackChance_; }
    // nullptr outside 1-5.
    const Tier* tier(int tier) const;
    // nullptr outside 1-10.
    const Spirit* spirit(int level) const;

    // The wire's "tripod" record of a tripod at that level and experience.
    nlohmann::json record(int level, int64_t exp, int64_t changeExp) const;

private:
    std::vector<Level> levels_;  // levels 1-80 in order
    std::map<int, ColorExp> colorExp_;
    std::vector<ItemBack> itemsBack_;
    int equipBackFromColor_ = 7;
    int64_t equipBackChance_ = 0;
    std::vector<Tier> tiers_;
    std::vector<Spirit> spirits_;
};

}  // namespace mserver
