#pragma once
// printf-style text for the client's own formats ("map_lv%d.png", "%0.1f%%"), never for
// text from outside, which goes in as an argument or as a run of its own.
#include <cstdio>
#include <string>

namespace mora {

template <class... Args>
std::string formatted(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// A figure in its shortest form: at most 14 significant digits, no trailing zeros (5, 1.5).
inline std::string shortest(double value) {
    return formatted("%.14g", value);
}

}  // namespace mora
