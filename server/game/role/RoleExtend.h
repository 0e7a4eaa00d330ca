#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace mserver {

// The role record's "extend": string values keyed by name ("signed_num", "online_gift"...),
// which the client reads as numbers.
class RoleExtend {
public:
    // The value read as a decimal whole number from 0 to 2^53; anything else (missing, not a
    // text, signs, blanks, too long) reads as 0, as the client reads it.
    static int64_t number(const nlohmann::json& record, const char* key);
    static void set(nlohmann::json& record, const char* key, int64_t value);
    // The "roleMerge" of a request that changed the record from before, carrying the named
    // extend keys whether or not their text changed.
    static nlohmann::json merge(const nlohmann::json& before, const nlohmann::json& after,
                                std::initializer_list<const char*> keys);
};

}  // namespace mserver
