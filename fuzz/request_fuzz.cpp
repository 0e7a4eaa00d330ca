// Request lines come from anyone who reaches a port of the service: any bytes must be read
// or refused without a crash, and a request that is read has the shape the handlers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/net/Request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    int64_t seq = -1;
    auto request = mserver::Request::parse(line, seq);
    if (seq < 0) std::abort();
    if (!request) return 0;
    if (request->seq != seq || request->op.empty() || request->op.size() > 64) std::abort();
    if (!request->args.is_object()) std::abort();
    const bool package = request->op == "package";
    if (package != (request->code != 0)) std::abort();
    if (package && (request->code < 104 || request->code > 110)) std::abort();
    // Handlers copy and search the arguments; that must terminate on anything read.
    auto copy = request->args;
    (void)copy.dump();
    return 0;
}
