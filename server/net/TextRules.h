#pragma once

#include <cstddef>
#include <string_view>

namespace mserver {

// What the service accepts as account names, passwords and role names. Lengths of account
// names and passwords count bytes of UTF-8, as the client counts them.
class TextRules {
public:
    static constexpr size_t kMinAccountName = 4;
    static constexpr size_t kMaxAccountName = 32;
    static constexpr size_t kMinPassword = 6;
    static constexpr size_t kMaxPassword = 64;
    static constexpr size_t kMaxRoleNameChars = 8;
    static constexpr size_t kMaxRoleNameBytes = 24;
    static constexpr size_t kMinFamilyNameChars = 2;
    static constexpr size_t kMaxFamilyNameChars = 8;

    static bool validUtf8(std::string_view text);
    // Bytes below 0x20, and 0x7f.
    static bool hasControlCharacters(std::string_view text);
    // Code points of valid UTF-8.
    static size_t characters(std::string_view text);

    static bool accountName(std::string_view name);
    static bool password(std::string_view password);
    static bool roleName(std::string_view name);
    // 2 to 8 characters of valid UTF-8 without control characters.
    static bool familyName(std::string_view name);
};

}  // namespace mserver
