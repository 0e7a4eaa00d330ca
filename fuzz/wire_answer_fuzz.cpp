// Answers come from a server, which may be hostile: any bytes must be read or refused with a
// reason, never crash, and an answer that is read keeps the line it came in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "native/net/WireAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto answer = mora::WireAnswer::parse(line, &error);
    if (!answer) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (answer->text() != line) std::abort();
    for (const auto& event : answer->events()) {
        if (event.name.empty()) std::abort();
    }
    return 0;
}
