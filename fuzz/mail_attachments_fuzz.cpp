// A mail's attachment text comes from the service: any bytes must read without a crash, and
// every entry takes at least its own bar, colon and digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/mail/MailAttachments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = mshared::readMailAttachments(text);
    std::size_t bars = 0;
    for (char c : text) bars += c == '|';
    if (entries.size() > bars || entries.size() * 5 > size + 1) std::abort();
    for (const auto& e : entries)
        if (e.itemType < 0 || e.itemId < 0 || e.itemCount < 0) std::abort();
    return 0;
}
