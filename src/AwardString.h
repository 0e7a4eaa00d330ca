#pragma once
// Award strings: entries of kind "#" id "|" count ("4#1|288"), joined by commas, sometimes
// with ":" weight behind each entry. Readers find each entry anywhere in the rest of the
// text, so stray separators or other characters between entries are skipped; an entry whose
// numbers do not fit is skipped as well. No input makes a reader fail.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace mora {

struct AwardEntry {
    int type = 0;  // mora::ItemType
    int id = 0;
    int count = 0;
    bool operator==(const AwardEntry&) const = default;
};

// The next entry at or after `pos`; on success `pos` is moved just behind it, otherwise it
// is left at the end of the text.
std::optional<AwardEntry> nextAwardEntry(std::string_view text, std::size_t& pos);

template <class Fn>
void forEachAwardEntry(std::string_view text, Fn&& fn) {
    std::size_t pos = 0;
    while (auto entry = nextAwardEntry(text, pos)) fn(*entry);
}

std::vector<AwardEntry> readAwardEntries(std::string_view text);

// An equipment id list: server ids each followed by "|" ("501|502|"). A last id without its
// bar still counts; empty pieces and pieces that are not a number are skipped.
std::vector<int> readEquipIdList(std::string_view text);

}  // namespace mora
