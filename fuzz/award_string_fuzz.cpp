// Award strings, equipment and soul id lists come from the server; any bytes must read without a
// crash, the entry scan must always move forward, and the rows of item cells (the award list
// and a contents list) hold no more entries than they count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/AwardString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::size_t pos = 0;
    std::size_t entries = 0;
    while (true) {
        std::size_t before = pos;
        auto entry = mora::nextAwardEntry(text, pos);
        if (pos > text.size()) std::abort();
        if (!entry) {
            if (pos != text.size()) std::abort();
            break;
        }
        // An entry ends in its count's digits and takes at least 5 bytes.
        if (pos < before + 5 || entry->type < 0 || entry->id < 0 || entry->count < 0) std::abort();
        if (!text.substr(0, pos).ends_with(std::to_string(entry->count))) std::abort();
        ++entries;
    }
    if (mora::readAwardEntries(text).size() != entries) std::abort();

    const mora::AwardRow award = mora::awardListRow(text);
    const mora::AwardRow contents = mora::contentsRow(text);
    if (contents.counted != static_cast<int>(entries)) std::abort();
    if (award.counted > contents.counted) std::abort();
    if (award.entries.size() != static_cast<size_t>(award.counted)) std::abort();
    if (contents.entries.size() > static_cast<size_t>(contents.counted)) std::abort();
    for (const auto& e : award.entries)
        if (e.count <= 0) std::abort();

    std::size_t at = 0;
    while (mora::nextAwardEntry(text, at)) {
        const std::size_t before = at;
        if (mshared::awardWeightAt(text, at) && (at <= before || at > text.size())) std::abort();
    }

    for (int id : mora::readEquipIdList(text)) {
        if (text.find(std::to_string(id)) == std::string_view::npos) std::abort();
    }
    // Each soul id stands in the text followed by its comma, and no more ids than commas.
    const auto souls = mora::readSoulIdList(text);
    if (souls.size() > static_cast<size_t>(std::count(text.begin(), text.end(), ','))) std::abort();
    for (int id : souls) {
        if (id < 0 || text.find(std::to_string(id) + ",") == std::string_view::npos) std::abort();
    }
    return 0;
}
