/*
 * Reads boss drops by repeated search: each round finds the next well-formed entry, converts its
 * digits and goes on behind it. Finding and converting are separate, so an entry with an oversized
 * number is still passed as a whole and its digits are not read again as part of another entry.
 */
#include "shared/boss/BossDrops.h"

#include <charconv>
#include <optional>

namespace mshared {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t digitsAt(std::string_view s, size_t pos) {
    size_t n = 0;
    while (pos + n < s.size() && isDigit(s[pos + n])) ++n;
    return n;
}

// The views point into the searched text and hold only while that text lives.
struct Found {
    size_t end;  // one past the entry's last digit
    std::string_view id, count, probability;
};

// The first "digits|digits:digits" at or after from, starting at the first digit of a run.
std::optional<Found> findEntry(std::string_view s, size_t from) {
    for (size_t i = from; i < s.size(); ++i) {
        // A later digit of a run would only meet the same "|". At from itself no look back is
        // needed: the text starts there or a separator was just skipped.
        if (!isDigit(s[i]) || (i > from && isDigit(s[i - 1]))) continue;
        size_t a = digitsAt(s, i);
        size_t bar = i + a;
        if (bar >= s.size() || s[bar] != '|') continue;
        size_t b = digitsAt(s, bar + 1);
        size_t colon = bar + 1 + b;
        if (b == 0 || colon >= s.size() || s[colon] != ':') continue;
        size_t c = digitsAt(s, colon + 1);
        if (c == 0) continue;
        return Found{colon + 1 + c, s.substr(i, a), s.substr(bar + 1, b), s.substr(colon + 1, c)};
    }
    return std::nullopt;
}

std::optional<int> number(std::string_view digits) {
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<BossDrop> readBossDrops(std::string_view text) {
    std::vector<BossDrop> drops;
    size_t from = 0;
    while (from < text.size()) {
        auto found = findEntry(text, from);
        if (!found) break;
        auto id = number(found->id);
        auto count = number(found->count);
        if (id && count) drops.push_back({*id, *count, number(found->probability)});
        // After an entry at the very end this is one past the text's size, which ends the loop.
        from = found->end + 1;
    }
    return drops;
}

}  // namespace mshared
