#pragma once
// The drops of an elite boss ("toolsId|count:probability" entries, joined by one separator,
// the probability out of 10000), as the client's challenge card and the service's fights read
// them. Each entry is the first one found anywhere in what is left of the text, and the
// character after it is skipped; an entry whose id or count does not fit is skipped as well.
// No input makes the scan fail.
#include <optional>
#include <string_view>
#include <vector>

namespace mshared {

struct BossDrop {
    int id = 0;  // tools id
    int count = 0;
    std::optional<int> probability;  // empty when it does not fit
    bool operator==(const BossDrop&) const = default;
};

std::vector<BossDrop> readBossDrops(std::string_view text);

}  // namespace mshared
