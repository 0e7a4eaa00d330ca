// The id-count award of a claim answer comes from the server: any bytes must read without a
// crash, no number may wrap, and each entry takes a bar of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/game/gift/IdCountAward.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = mora::readIdCountAward(text);
    std::size_t bars = 0;
    for (char c : text) bars += c == '|';
    if (entries.size() > bars || entries.size() > size / 3) std::abort();
    for (const auto& e : entries)
        if (e.itemType < 0 || e.itemCount < 0) std::abort();
    return 0;
}
