// Boss drop strings come from the tables that an update may replace; any bytes must read
// without a crash, no more entries may be read than the text has room for, and each entry's
// numbers must stand in the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared/boss/BossDrops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto drops = mshared::readBossDrops(text);
    // An entry takes at least 5 bytes and one separator stands between two.
    if (!drops.empty() && drops.size() * 6 > text.size() + 1) std::abort();
    for (const auto& d : drops) {
        if (d.id < 0 || d.count < 0 || (d.probability && *d.probability < 0)) std::abort();
        if (text.find(std::to_string(d.id)) == std::string_view::npos ||
            text.find(std::to_string(d.count)) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
