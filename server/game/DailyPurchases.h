#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mserver {

// How often a role bought something on a server day, kept in its state under a key of the
// feature's as {"day", "count"}; another day's entry counts as none.
class DailyPurchases {
public:
    static int64_t today(const nlohmann::json& state, const char* key, int64_t day);
    static void add(nlohmann::json& state, const char* key, int64_t day);
};

}  // namespace mserver
