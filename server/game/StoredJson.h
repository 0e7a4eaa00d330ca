#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mserver {

// Reads of the JSON the service keeps for itself: the table files under res/config and the
// record and state of a role row, which only this service writes.
class StoredJson {
public:
    // The document in the file; empty when the file is missing or not JSON.
    static std::optional<nlohmann::json> file(const std::filesystem::path& path);
    // A stored record or state; throws when it is not a JSON object.
    static nlohmann::json object(const std::string& text);
    // An integer field; empty when it is absent, not an integer or the value no object.
    static std::optional<int64_t> findInteger(const nlohmann::json& object, const char* key);
    // The same, empty as well when it lies outside [low, high].
    static std::optional<int64_t> findIntegerWithin(const nlohmann::json& object, const char* key,
                                                    int64_t low, int64_t high);
    // The same, read as 0 where there is none.
    static int64_t integer(const nlohmann::json& object, const char* key);
};

}  // namespace mserver
