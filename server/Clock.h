#pragma once

#include <cstdint>
#include <functional>

namespace mserver {

// Wall-clock epoch seconds; tests replace it to stamp records with a fixed time.
using Clock = std::function<int64_t()>;

}  // namespace mserver
