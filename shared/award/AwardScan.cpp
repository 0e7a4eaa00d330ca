#include "shared/award/AwardScan.h"

#include <charconv>

namespace mshared {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// Digits only, as the scan found them; empty when the value does not fit.
std::optional<int> number(std::string_view digits) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<AwardEntry> nextAwardEntry(std::string_view text, std::size_t& pos) {
    // Only the start of a run of digits can begin an entry: starting inside a run reaches
    // the same "#" as starting at its first digit.
    std::size_t at = pos;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        const std::size_t typeEnd = skipDigits(text, at);
        std::size_t next = typeEnd;
        if (typeEnd < text.size() && text[typeEnd] == '#') {
            const std::size_t idEnd = skipDigits(text, typeEnd + 1);
            if (idEnd > typeEnd + 1 && idEnd < text.size() && text[idEnd] == '|') {
                const std::size_t countEnd = skipDigits(text, idEnd + 1);
                if (countEnd > idEnd + 1) {
                    auto type = number(text.substr(at, typeEnd - at));
                    auto id = number(text.substr(typeEnd + 1, idEnd - typeEnd - 1));
                    auto count = number(text.substr(idEnd + 1, countEnd - idEnd - 1));
                    if (type && id && count) {
                        pos = countEnd;
                        return AwardEntry{*type, *id, *count};
                    }
                    next = countEnd;
                }
            }
        }
        // The digits behind "#" may themselves start an entry ("1#2#3|4").
        at = next;
    }
    pos = text.size();
    return std::nullopt;
}

std::optional<int> awardWeightAt(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != ':') return std::nullopt;
    const std::size_t end = skipDigits(text, pos + 1);
    auto weight = number(text.substr(pos + 1, end - pos - 1));
    if (weight) pos = end;
    return weight;
}

}  // namespace mshared
