/*
 * Parses stored JSON without parse exceptions and reads integer fields from it. A bad file gives
 * an empty result, while a bad role record throws, so that it cannot pass for an empty role.
 */
#include "server/game/StoredJson.h"

#include <fstream>
#include <stdexcept>

namespace mserver {

using nlohmann::json;

std::optional<json> StoredJson::file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The last argument turns parse exceptions off; a failure comes back as a discarded value.
    auto doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

json StoredJson::object(const std::string& text) {
    auto value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        throw std::runtime_error("a stored role record is not a JSON object");
    }
    return value;
}

std::optional<int64_t> StoredJson::findInteger(const json& object, const char* key) {
    // find() on anything but an object finds nothing.
    auto it = object.find(key);
    // A number stored as 3.0 is a float to the library and counts as absent.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

int64_t StoredJson::integer(const json& object, const char* key) {
    return findInteger(object, key).value_or(0);
}

// Both bounds are allowed: within [1, 5], 5 is returned and 6 gives empty.
std::optional<int64_t> StoredJson::findIntegerWithin(const nlohmann::json& object, const char* key,
                                                     int64_t low, int64_t high) {
    auto value = findInteger(object, key);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

}  // namespace mserver
