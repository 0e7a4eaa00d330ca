/*
 * Finds a named field, checks its JSON type and bounds, and returns the value or an empty
 * optional. A failed read also clears ok_, which nothing here sets again, so one bad field marks
 * the whole request however the later ones turn out.
 */
#include "server/net/ArgReader.h"

#include "server/net/TextRules.h"

namespace mserver {

const nlohmann::json* ArgReader::find(std::string_view key) {
    // Arguments that are not a JSON object, such as an array, read as having no fields.
    if (!args_.is_object()) return nullptr;
    auto it = args_.find(key);
    return it == args_.end() ? nullptr : &*it;
}

namespace {

std::optional<int64_t> wholeNumber(const nlohmann::json* value) {
    if (value && value->is_number_integer()) return value->get<int64_t>();
    if (value && value->is_number_unsigned() &&
        value->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) {
        return static_cast<int64_t>(value->get<uint64_t>());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<int64_t>> ArgReader::integers(std::string_view key, size_t count,
                                                        int64_t min, int64_t max) {
    const auto* value = find(key);
    std::vector<int64_t> out;
    if (value && value->is_array() && value->size() == count) {
        for (const auto& e : *value) {
            auto n = wholeNumber(&e);
            // Stopping here leaves out shorter than count, which the size test below turns into a
            // failure: with count 3 and a bad second element, out holds 1.
            if (!n || *n < min || *n > max) break;
            out.push_back(*n);
        }
    }
    if (out.size() != count) {
        ok_ = false;
        return std::nullopt;
    }
    return out;
}

std::optional<int64_t> ArgReader::integer(std::string_view key, int64_t min, int64_t max) {
    const auto* value = find(key);
    std::optional<int64_t> result = wholeNumber(value);
    if (!result || *result < min || *result > max) {
        ok_ = false;
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> ArgReader::text(std::string_view key, size_t maxBytes) {
    const auto* value = find(key);
    if (!value || !value->is_string()) {
        ok_ = false;
        return std::nullopt;
    }
    const auto& s = value->get_ref<const std::string&>();
    // The limit counts bytes, so a character of three bytes uses three. Testing the size first
    // keeps the UTF-8 check to strings within it.
    if (s.size() > maxBytes || !TextRules::validUtf8(s)) {
        ok_ = false;
        return std::nullopt;
    }
    return s;
}

std::optional<bool> ArgReader::boolean(std::string_view key) {
    const auto* value = find(key);
    if (!value || !value->is_boolean()) {
        ok_ = false;
        return std::nullopt;
    }
    return value->get<bool>();
}

}  // namespace mserver
