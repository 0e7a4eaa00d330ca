#pragma once
// Award strings: entries of kind "#" id "|" count ("4#1|288"), joined by commas, sometimes
// with ":" weight behind each entry. Readers find each entry anywhere in the rest of the
// text, so stray separators or other characters between entries are skipped; an entry whose
// numbers do not fit is skipped as well. No input makes a reader fail.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "shared/award/AwardScan.h"

namespace mora {

using AwardEntry = mshared::AwardEntry;
using mshared::nextAwardEntry;

template <class Fn>
void forEachAwardEntry(std::string_view text, Fn&& fn) {
    std::size_t pos = 0;
    while (auto entry = nextAwardEntry(text, pos)) fn(*entry);
}

std::vector<AwardEntry> readAwardEntries(std::string_view text);

// What a row of item cells makes of an award text: the entries it draws, in order, and how
// many entries count for its margin (also those whose kind or id draws no cell).
struct AwardRow {
    std::vector<AwardEntry> entries;
    int counted = 0;
};
// The award list: entries with a count of 0 or less are skipped and not counted.
AwardRow awardListRow(std::string_view text);
// A contents list: every entry counts, a count of 0 included; only tools, equipment and
// specials are drawn.
AwardRow contentsRow(std::string_view text);

// A reward row: every entry counts and is drawn when its kind has a cell, a count of 0
// included.
AwardRow rewardRow(std::string_view text);

// An equipment id list: server ids each followed by "|" ("501|502|"). A last id without its
// bar still counts; empty pieces and pieces that are not a number are skipped.
std::vector<int> readEquipIdList(std::string_view text);

// A soul id list: server ids each followed by "," ("12,13,"). Only a run of digits with its
// comma counts, so a last id without one is lost; a run that does not fit is skipped.
std::vector<int> readSoulIdList(std::string_view text);

}  // namespace mora
