#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shared/award/AwardScan.h"

namespace mserver {

class FightRandom;

// The PK cities' explorations: each city's needs and weighted reward (exploration_map.json)
// and the three lengths with their gem prices (exploration_cost.json).
class ExplorationTables {
public:
    struct Weighted {
        mshared::AwardEntry award;
        int64_t weight = 0;
    };
    struct City {
        int id = 0;
        int64_t level = 0;
        int64_t fight = 0;
        std::vector<Weighted> reward;  // entries the service can credit: tools, gems, gold
    };
    struct Option {
        int64_t needTime = 0;  // seconds
        int64_t cost = 0;      // gems
    };

    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<ExplorationTables> load(const std::filesystem::path& dir,
                                                 std::string& error);
    static std::optional<ExplorationTables> fromJson(const nlohmann::json& cities,
                                                     const nlohmann::json& costs,
                                                     std::string& error);

    // nullptr for an id or option without a row.
    const City* city(int64_t id) const;
    const Option* option(int64_t number) const;
    // One roll of the city's reward per started hour of the option's time.
    std::vector<mshared::AwardEntry> roll(const City& city, const Option& option,
                                          FightRandom& random) const;

private:
    std::map<int64_t, City> cities_;
    std::map<int64_t, Option> options_;
};

}  // namespace mserver
