#pragma once
// Arithmetic inside template placeholders ("{{= 360 * t}}"): numbers, names of numeric
// parameters, + - * / %, parentheses and a few functions (sin and cos take degrees).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace assetgen {

class Expression {
public:
    // Looks a name up; nothing when it is unknown or not a number.
    using Lookup = std::function<std::optional<double>(std::string_view)>;

    // The value, or nothing with the reason in *error.
    static std::optional<double> evaluate(std::string_view text, const Lookup& lookup,
                                          std::string* error);
    // Shortest text that rsvg reads back as the same value to 1/1000.
    static std::string format(double value);
};

}  // namespace assetgen
