/*
 * Scans a text from left to right for the first number, bar, number group whose two numbers both
 * fit an int, and passes over everything else.
 */
#include "shared/soul/SoulUpgradeCost.h"

#include <charconv>
#include <cstddef>

namespace mshared {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The run of digits from at, or nothing when it does not fit an int.
std::optional<int> runAt(std::string_view text, size_t at, size_t& end) {
    end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, value);
    // An overlong run reports out of range, yet end is already behind it, so the caller can still
    // move on.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SoulUpgradeCost> SoulUpgradeCost::parse(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        const std::optional<int> id = runAt(text, i, end);
        if (end + 1 < text.size() && text[end] == '|' && isDigit(text[end + 1])) {
            size_t countEnd = end + 1;
            const std::optional<int> count = runAt(text, end + 1, countEnd);
            if (id && count) return SoulUpgradeCost{*id, *count};
        }
        // Resumes behind the first run only, so the second can open the next pair:
        // "99999999999|1|2" gives 1 and 2.
        i = end;
    }
    return std::nullopt;
}

}  // namespace mshared
