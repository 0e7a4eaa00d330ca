#pragma once
// The entries of an award string ("4#1|288": kind "#" id "|" count, joined by commas, in
// weighted texts each followed by ":" weight), as the client's rows and the service's
// contents read them. An entry is found anywhere in the rest of the text, so stray
// separators or other characters between entries are skipped; an entry whose numbers do
// not fit is skipped as well. No input makes the scan fail.
#include <cstddef>
#include <optional>
#include <string_view>

namespace mshared {

struct AwardEntry {
    int type = 0;  // the item kind: 1 tools, 2 equipment, 3 equipment list, 4 special, 5 soul
    int id = 0;
    int count = 0;
    bool operator==(const AwardEntry&) const = default;
};

// The next entry at or after `pos`; on success `pos` is moved just behind it, otherwise it
// is left at the end of the text.
std::optional<AwardEntry> nextAwardEntry(std::string_view text, std::size_t& pos);

// The weight written right behind an entry that ends at `pos` (":" and digits); empty when
// there is none or it does not fit. `pos` moves behind the weight when there is one.
std::optional<int> awardWeightAt(std::string_view text, std::size_t& pos);

}  // namespace mshared
