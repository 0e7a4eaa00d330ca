/*
 * Reads typed values out of one JSON object and turns bad input into exceptions that say where it
 * was found. The getters share one pattern: a missing key returns an empty optional, and a value
 * of the wrong form goes to fail(), which throws. A key written with null counts as present and
 * therefore fails the type check. number, vec2, rect and the length getters share plainNumber as
 * their limit, while integer relies on its caller's range.
 */
#include "engine/ui/LayoutProps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::ui {
namespace {

// Coordinates and sizes beyond this are typos, not layouts.
constexpr double kMaxMagnitude = 1e6;

// is_number comes first because get<double>() throws on a text. The limit is inclusive and applies
// to both signs: -1000000 passes, 1000001 does not.
bool plainNumber(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) &&
           std::fabs(v.get<double>()) <= kMaxMagnitude;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit, which color() tests before
// combining two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Keeps a reference to the object, so the JSON document must outlive this reader; a temporary must
// not be passed.
LayoutProps::LayoutProps(const nlohmann::json& object, std::string where)
    : j_(object), where_(std::move(where)) {}

void LayoutProps::fail(const std::string& key, const std::string& problem) const {
    throw LayoutError(where_ + ": property '" + key + "' " + problem);
}

void LayoutProps::failNode(const std::string& problem) const {
    throw LayoutError(where_ + ": " + problem);
}

std::optional<float> LayoutProps::number(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    if (!plainNumber(*it)) fail(key, "must be a number");
    return static_cast<float>(it->get<double>());
}

std::optional<float> LayoutProps::number(const char* key, float min, float max) const {
    std::optional<float> v = number(key);
    // Both ends are allowed, and an absent value skips the test, so a minimum above 0 does not
    // make the property required.
    if (v && (*v < min || *v > max)) {
        char range[64];
        std::snprintf(range, sizeof range, "must be from %g to %g", double(min), double(max));
        fail(key, range);
    }
    return v;
}

std::optional<long> LayoutProps::integer(const char* key, long min, long max) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    // Accepts 3 and 3.0 but not 3.5. The general magnitude limit applies only to the floating
    // form: 2000000 is left to the caller's range, while 2000000.0 is refused here.
    if (!it->is_number_integer() && !(it->is_number_float() && plainNumber(*it) &&
                                      std::floor(it->get<double>()) == it->get<double>()))
        fail(key, "must be a whole number");
    double v = it->get<double>();
    if (it->is_number_integer()) {
        // Large unsigned values are compared before the conversion to long long, where they could
        // wrap: 18446744073709551615 would turn into -1 and pass a range such as -1000000 to
        // 1000000. max must not be negative for this comparison to hold.
        if (it->is_number_unsigned() &&
            it->get<unsigned long long>() > static_cast<unsigned long long>(max))
            fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        long long i = it->get<long long>();
        if (i < min || i > max)
            fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<long>(i);
    }
    // Compared while still a double, since converting an out-of-range double to long is undefined.
    if (v < double(min) || v > double(max))
        fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<long>(v);
}

std::optional<bool> LayoutProps::boolean(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    // No conversion is made: 0, 1 and "true" are refused.
    if (!it->is_boolean()) fail(key, "must be true or false");
    return it->get<bool>();
}

std::optional<std::string> LayoutProps::string(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    if (!it->is_string()) fail(key, "must be a text");
    return it->get<std::string>();
}

std::optional<Vec2> LayoutProps::vec2(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    if (!it->is_array() || it->size() != 2 || !plainNumber((*it)[0]) || !plainNumber((*it)[1]))
        fail(key, "must be [x, y] of numbers");
    return Vec2(float((*it)[0].get<double>()), float((*it)[1].get<double>()));
}

std::optional<Rect> LayoutProps::rect(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    bool ok = it->is_array() && it->size() == 4;
    // Stops at the first failure, and ok starts out false unless there are exactly 4 entries, so
    // no missing entry is indexed.
    for (size_t i = 0; ok && i < 4; ++i) ok = plainNumber((*it)[i]);
    if (!ok) fail(key, "must be [x, y, width, height] of numbers");
    return Rect(float((*it)[0].get<double>()), float((*it)[1].get<double>()),
                float((*it)[2].get<double>()), float((*it)[3].get<double>()));
}

std::optional<Color4B> LayoutProps::color(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    const char* form = "must be [r, g, b], [r, g, b, a] (0 to 255) or \"#rrggbb\"";
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(key, form);
        uint8_t c[4] = {0, 0, 0, 255};
        // i steps over digit pairs after the '#', and i / 2 picks the channel. "#ff8000" gives 255
        // at i = 0, 128 at i = 2 and 0 at i = 4, and alpha keeps its 255; nine characters add a
        // fourth pair for alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) fail(key, form);
            c[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color4B(c[0], c[1], c[2], c[3]);
    }
    if (!it->is_array() || (it->size() != 3 && it->size() != 4)) fail(key, form);
    uint8_t c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& v = (*it)[i];
        // Stricter than integer(): 255.0 is refused here although it is a whole number.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255)
            fail(key, form);
        c[i] = static_cast<uint8_t>(v.get<long long>());
    }
    return Color4B(c[0], c[1], c[2], c[3]);
}

float LayoutProps::lengthValue(const nlohmann::json& v, float whole, const std::string& key) const {
    if (plainNumber(v)) return float(v.get<double>());
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() >= 2 && s.back() == '%') {
            const std::string digits = s.substr(0, s.size() - 1);
            char* end = nullptr;
            double p = std::strtod(digits.c_str(), &end);
            // *end must be the terminator, so "5x%" fails instead of reading as 5. Negative
            // percentages are allowed, the largest magnitude is 10000, and "50%" of 640 gives 320.
            if (end && *end == '\0' && !digits.empty() && std::isfinite(p) && std::fabs(p) <= 10000)
                return float(p / 100.0 * whole);
        }
    }
    fail(key, "must be a number or a percentage such as \"50%\"");
}

std::optional<float> LayoutProps::length(const char* key, float whole) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    return lengthValue(*it, whole, key);
}

std::optional<Vec2> LayoutProps::lengthPair(const char* key, Size whole) const {
    auto it = j_.find(key);
    if (it == j_.end()) return std::nullopt;
    if (!it->is_array() || it->size() != 2) fail(key, "must be a pair of numbers or percentages");
    // The first entry is measured against the width and the second against the height: ["50%", 20]
    // in 800 by 600 gives (400, 20).
    return Vec2(lengthValue((*it)[0], whole.width, key), lengthValue((*it)[1], whole.height, key));
}

std::optional<std::string> LayoutProps::choice(const char* key,
                                               std::initializer_list<const char*> words) const {
    // string() has already refused values that are not texts. The comparison below is
    // case-sensitive, and the words given also form the error text, as in "must be one of: left,
    // center, right".
    std::optional<std::string> s = string(key);
    if (!s) return s;
    for (const char* w : words)
        if (*s == w) return s;
    std::string list;
    for (const char* w : words) list += std::string(list.empty() ? "" : ", ") + w;
    fail(key, "must be one of: " + list);
}

}  // namespace engine::ui
