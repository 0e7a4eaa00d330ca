#pragma once
// Seconds left as the countdowns show them, "%02d:%02d:%02d" with the hours uncapped
// ("100:00:05" after four days).
#include <string>

#include "src/Formatted.h"

namespace mora {

inline std::string countdownText(long long seconds) {
    return formatted("%02lld:%02lld:%02lld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

}  // namespace mora
