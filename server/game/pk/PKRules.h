#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

// The numbers of res/config/pk_rules.json and the PK cities of exploration_map.json.
struct PKRules {
    int64_t level = 12;             // the PK level: who may attack and be attacked
    int candidates = 20;            // the most roles one list offers
    int64_t killStep = 10;          // kill value an attack adds to the attacker
    int64_t redName = 500;          // a kill value from which the name is red
    int64_t dropRate = 2000;        // chance of 10000 that a win takes a worn piece
    int64_t redDropRate = 5000;     // the same against a red name
    int64_t protectSeconds = 3600;  // a defender who lost a piece is not attacked that long
    int records = 20;               // records kept per role, newest first
    int64_t price = 20;             // gems of the first attempt bought in a day; n-th: n × price
    int64_t dailyBuys = 10;         // attempts a role may buy in a day

    struct City {
        int64_t id = 0;
        int64_t level = 0;
    };
    std::vector<City> cities;  // in table order, rising levels

    static std::optional<PKRules> load(const std::filesystem::path& dir, std::string& error);
    static std::optional<PKRules> fromJson(const nlohmann::json& rules,
                                           const nlohmann::json& cities, std::string& error);

    // The city a fight of the role is told in: the one it explores, else the highest one its
    // level has reached, else the first.
    int64_t cityOf(const nlohmann::json& record) const;
};

}  // namespace mserver
