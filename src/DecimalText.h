#pragma once
// Whole numbers read from text that came from outside (server messages, award strings,
// settings): the whole text must be the number, and a value that does not fit is refused
// rather than wrapped.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace mora {

template <class T = int>
std::optional<T> parseDecimal(std::string_view text) {
    static_assert(std::is_integral_v<T>);
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace mora
