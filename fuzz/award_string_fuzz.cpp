// Award strings and equipment id lists come from the server; any bytes must read without a
// crash, and the entry scan must always move forward.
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

    for (int id : mora::readEquipIdList(text)) {
        if (text.find(std::to_string(id)) == std::string_view::npos) std::abort();
    }
    return 0;
}
