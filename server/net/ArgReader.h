#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mserver {

// Typed, bounded reads of a request's named fields. Any failed read marks the reader bad, so
// a handler reads all its fields and then tests ok() once.
class ArgReader {
public:
    explicit ArgReader(const nlohmann::json& args) : args_(args) {}

    // A whole number (not a float, bool or string) within [min, max].
    std::optional<int64_t> integer(std::string_view key, int64_t min, int64_t max);
    // An array of exactly count whole numbers, each within [min, max].
    std::optional<std::vector<int64_t>> integers(std::string_view key, size_t count, int64_t min,
                                                 int64_t max);
    // A string of valid UTF-8 of at most maxBytes bytes.
    std::optional<std::string> text(std::string_view key, size_t maxBytes);
    // true or false, nothing else.
    std::optional<bool> boolean(std::string_view key);

    bool ok() const { return ok_; }

private:
    const nlohmann::json* find(std::string_view key);

    const nlohmann::json& args_;
    bool ok_ = true;
};

}  // namespace mserver
