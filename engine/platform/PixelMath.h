#pragma once

#include <cstdint>

namespace engine {

// x / 255 for 0 <= x <= 255 * 255, without a division; exact over that range, so blends that
// use it match a true division to the bit.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace engine
