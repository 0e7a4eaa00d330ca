/*
 * Turns two JSON tables into a checked set of PK numbers and cities, and picks the city a fight is
 * told in. load reads both files from one directory and hands them to fromJson, which returns
 * either complete rules or nullopt with the reason in error. cityOf relies on what fromJson
 * ensures, at least one city, and on the rows rising by level.
 */
#include "server/game/pk/PKRules.h"

#include "server/game/StoredJson.h"
#include "server/game/role/RoleExtend.h"

namespace mserver {

using nlohmann::json;

std::optional<PKRules> PKRules::load(const std::filesystem::path& dir, std::string& error) {
    auto rules = StoredJson::file(dir / "pk_rules.json");
    auto cities = StoredJson::file(dir / "exploration_map.json");
    if (!rules || !cities) {
        error = "pk_rules.json or exploration_map.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*rules, *cities, error);
}

std::optional<PKRules> PKRules::fromJson(const json& rules, const json& cities,
                                         std::string& error) {
    error.clear();
    if (!rules.is_object() || !cities.is_array()) {
        error = "pk_rules.json must be an object and exploration_map.json an array";
        return std::nullopt;
    }
    PKRules out;
    struct Number {
        const char* key;
        int64_t* into;
        int64_t min, max;
    };
    // These two fields are int while the table below writes through int64_t pointers, so they pass
    // through locals. The upper limit of 100 keeps the later casts lossless.
    int64_t candidates = out.candidates, records = out.records;
    const Number numbers[] = {
        {"level", &out.level, 1, 1000},
        {"candidates", &candidates, 1, 100},
        {"killStep", &out.killStep, 0, 100000},
        {"redName", &out.redName, 1, INT32_MAX},
        {"dropRate", &out.dropRate, 0, 10000},
        {"redDropRate", &out.redDropRate, 0, 10000},
        {"protectSeconds", &out.protectSeconds, 0, 30 * 86400},
        {"records", &records, 1, 100},
        {"price", &out.price, 1, 1000000},
        {"dailyBuys", &out.dailyBuys, 0, 1000},
    };
    // A key that is absent is refused like one out of range, so the struct's defaults never stand
    // in for it.
    for (const auto& n : numbers) {
        auto value = StoredJson::findInteger(rules, n.key);
        if (!value || *value < n.min || *value > n.max) {
            error = std::string("pk_rules.json: ") + n.key + " is missing or out of range";
            return std::nullopt;
        }
        *n.into = *value;
    }
    out.candidates = static_cast<int>(candidates);
    out.records = static_cast<int>(records);
    for (const auto& row : cities) {
        auto id = row.is_object() ? StoredJson::findInteger(row, "map_id") : std::nullopt;
        auto level = row.is_object() ? StoredJson::findInteger(row, "level") : std::nullopt;
        if (!id || !level || *id < 111 || *id > 118) {
            error = "exploration_map.json: a row without a PK city id 111-118 or a level";
            return std::nullopt;
        }
        out.cities.push_back({*id, *level});
    }
    if (out.cities.empty()) {
        error = "exploration_map.json holds no city";
        return std::nullopt;
    }
    return out;
}

int64_t PKRules::cityOf(const json& record) const {
    const int64_t explored = RoleExtend::number(record, "map");
    for (const auto& city : cities)
        if (city.id == explored) return explored;
    const int64_t own = StoredJson::integer(record, "level");
    // A role below every city's level keeps the first city. With levels 10, 20 and 30, a role at
    // 25 passes the first two and gets the second.
    int64_t best = cities.front().id;
    for (const auto& city : cities)
        if (own >= city.level) best = city.id;
    return best;
}

}  // namespace mserver
