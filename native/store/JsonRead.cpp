/*
 * Turns already parsed JSON values, and raw text, into bounded C++ values without narrowing a
 * number silently. Integer reads of JSON go through asInt, so its range check also covers flags,
 * optional numbers, lists and the numbers in a text map. The field overloads look a key up,
 * convert into a temporary and write the target only on success. parseInt and nestingDepth work on
 * plain text and need no JSON tree.
 */
#include "native/store/JsonRead.h"

#include <charconv>
#include <climits>

namespace mora {

std::optional<int> JsonRead::asInt(const Json& v) {
    if (v.is_number_integer()) {
        // Unsigned values need their own branch: 18446744073709551615 read as int64_t would become
        // -1 and pass the range check below.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<bool> JsonRead::asBool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (auto i = asInt(v)) return *i != 0;
    return std::nullopt;
}

bool JsonRead::field(const Json& obj, const char* key, int& out) {
    // find() on a value that is not an object gives end(), so such a value reads as if every key
    // were absent; callers that need an object must check for one first.
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    auto v = asInt(*it);
    if (!v) return false;
    out = *v;
    return true;
}

bool JsonRead::field(const Json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    auto v = asBool(*it);
    if (!v) return false;
    out = *v;
    return true;
}

bool JsonRead::field(const Json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool JsonRead::field(const Json& obj, const char* key, std::optional<int>& out) {
    auto it = obj.find(key);
    // Unlike in the other overloads, null counts as absent here, and `out` keeps what it held.
    if (it == obj.end() || it->is_null()) return true;
    auto v = asInt(*it);
    if (!v) return false;
    out = *v;
    return true;
}

bool JsonRead::intList(const Json& obj, const char* key, std::vector<int>& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return intArray(*it, out);
}

bool JsonRead::intArray(const Json& value, std::vector<int>& out) {
    if (!value.is_array()) return false;
    // Collected aside so that a bad element leaves `out` as it was: [1, "x"] fails without storing
    // the 1.
    std::vector<int> values;
    values.reserve(value.size());
    for (const auto& e : value) {
        auto v = asInt(e);
        if (!v) return false;
        values.push_back(*v);
    }
    out = std::move(values);
    return true;
}

bool JsonRead::textMap(const Json& value, std::map<std::string, std::string>& out) {
    if (!value.is_object()) return false;
    // Entries go straight into `out`: a key already there is overwritten, and those added before a
    // refused value stay.
    for (const auto& [k, v] : value.items()) {
        if (v.is_string()) {
            out[k] = v.get<std::string>();
        } else if (auto i = asInt(v)) {
            out[k] = std::to_string(*i);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<int> JsonRead::parseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is skipped here; "+" alone
    // leaves an empty range and fails.
    if (*begin == '+') ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Requiring ptr to reach the end refuses trailing characters, so "12a" is not read as 12.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

int JsonRead::nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth is raised before the comparison: [{"a":"]"}] goes to 1, then 2, and gives 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace mora
