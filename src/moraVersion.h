#pragma once
// The content version built into this client, and how two versions are ordered.
#include <string>
#include <string_view>

namespace mora {

inline constexpr std::string_view Version = "1.0.04";

// Negative, zero or positive as a is older than, the same as or newer than b. Versions are
// compared component by component as whole numbers ("1.0.10" is newer than "1.0.9"); when a
// component of either is not a whole number the two are compared as text, byte by byte.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace mora

namespace mora {

// Settings key of the content version installed on the device.
inline constexpr const char* kVersionKey = "version";
inline constexpr std::string_view kVersionDefault = "1.0.00";

// The stored content version, "1.0.00" when none is stored.
std::string storedVersion();

}  // namespace mora
