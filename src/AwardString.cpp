#include "src/AwardString.h"

#include "src/DecimalText.h"

namespace mora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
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
                    auto type = parseDecimal<int>(text.substr(at, typeEnd - at));
                    auto id = parseDecimal<int>(text.substr(typeEnd + 1, idEnd - typeEnd - 1));
                    auto count = parseDecimal<int>(text.substr(idEnd + 1, countEnd - idEnd - 1));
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

std::vector<AwardEntry> readAwardEntries(std::string_view text) {
    std::vector<AwardEntry> entries;
    forEachAwardEntry(text, [&](const AwardEntry& e) { entries.push_back(e); });
    return entries;
}

std::vector<int> readEquipIdList(std::string_view text) {
    std::vector<int> ids;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) bar = text.size();
        std::string_view piece = text.substr(start, bar - start);
        // Server ids are written as bare digits; a sign is not part of the format.
        if (!piece.empty() && isDigit(piece.front())) {
            if (auto id = parseDecimal<int>(piece)) ids.push_back(*id);
        }
        start = bar + 1;
    }
    return ids;
}

}  // namespace mora
