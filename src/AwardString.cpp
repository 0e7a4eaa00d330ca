/*
 * Turns award texts and id lists into vectors. The award readers share one scan and differ only in
 * which entries they draw and which they count, so a row's counted can exceed its number of
 * entries. The id lists have their own scans: one splits at bars, the other looks for digit runs
 * closed by a comma.
 */
#include "src/AwardString.h"

#include "src/DecimalText.h"

namespace mora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The kinds a contents list draws (mora::ItemType; this reader stays free of the tables).
constexpr int kTools = 1;
constexpr int kEquip = 2;
constexpr int kSpecial = 4;

}  // namespace

std::vector<AwardEntry> readAwardEntries(std::string_view text) {
    std::vector<AwardEntry> entries;
    forEachAwardEntry(text, [&](const AwardEntry& e) { entries.push_back(e); });
    return entries;
}

AwardRow awardListRow(std::string_view text) {
    AwardRow row;
    forEachAwardEntry(text, [&](const AwardEntry& e) {
        // Leaves before both steps, so such an entry takes no room in the margin either.
        if (e.count <= 0) return;
        ++row.counted;
        row.entries.push_back(e);
    });
    return row;
}

AwardRow contentsRow(std::string_view text) {
    AwardRow row;
    forEachAwardEntry(text, [&](const AwardEntry& e) {
        // Counted before the kind is tested, so an entry that is not drawn still widens the
        // margin.
        ++row.counted;
        if (e.type == kTools || e.type == kEquip || e.type == kSpecial) row.entries.push_back(e);
    });
    return row;
}

AwardRow rewardRow(std::string_view text) {
    AwardRow row;
    forEachAwardEntry(text, [&](const AwardEntry& e) {
        ++row.counted;
        row.entries.push_back(e);
    });
    return row;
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
        // Without a last bar this goes one past the size, which ends the loop before substr could
        // see it.
        start = bar + 1;
    }
    return ids;
}

std::vector<int> readSoulIdList(std::string_view text) {
    std::vector<int> ids;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!isDigit(text[pos])) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && isDigit(text[pos])) ++pos;
        // Only a comma directly behind the run confirms it: "12|13," gives 13 alone. The position
        // stays on the separator, which the next pass skips.
        if (pos < text.size() && text[pos] == ',') {
            if (auto id = parseDecimal<int>(text.substr(start, pos - start))) ids.push_back(*id);
        }
    }
    return ids;
}

}  // namespace mora
