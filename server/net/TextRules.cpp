/*
 * Checks names and passwords byte by byte, without changing them. Each rule set combines a length
 * limit with validUtf8 and a ban on certain characters. Code points are counted only after
 * validUtf8 has passed, because characters merely skips continuation bytes and would miscount
 * broken text.
 */
#include "server/net/TextRules.h"

#include <cstdint>

namespace mserver {
namespace {

// Control characters, quotes and the backslash have no place in a name: the client refuses
// quotes in account names, and names travel into other players' screens.
bool forbiddenInName(unsigned char c) {
    // Bytes from 0x80 up pass, so the parts of multi-byte characters are never mistaken for a
    // forbidden one.
    return c < 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\';
}

}  // namespace

// The lead byte gives the sequence length and the top bits, and each following byte adds six more.
// E4 BD A0 starts with 4, becomes 0x13D, then 0x4F60. Empty text is valid.
bool TextRules::validUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 would decode to 0, below the 0x80 that two bytes must reach, so it is refused as
        // overlong.
        if (cp < kMinForLength[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool TextRules::hasControlCharacters(std::string_view text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

size_t TextRules::characters(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
    }
    return count;
}

bool TextRules::accountName(std::string_view name) {
    // These are bytes, so two three-byte characters already make 6 and pass the minimum of 4.
    if (name.size() < kMinAccountName || name.size() > kMaxAccountName) return false;
    if (!validUtf8(name)) return false;
    for (char c : name) {
        if (forbiddenInName(static_cast<unsigned char>(c)) || c == ' ') return false;
    }
    return true;
}

bool TextRules::password(std::string_view password) {
    if (password.size() < kMinPassword || password.size() > kMaxPassword) return false;
    return validUtf8(password) && !hasControlCharacters(password);
}

bool TextRules::roleName(std::string_view name) {
    // Eight three-byte characters fill the 24 bytes exactly; of four-byte characters only six fit.
    // Refusing the empty name here is also what makes front and back below valid.
    if (name.empty() || name.size() > kMaxRoleNameBytes || !validUtf8(name)) return false;
    if (characters(name) > kMaxRoleNameChars) return false;
    // Spaces are refused only at the ends; one inside the name is allowed.
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        if (forbiddenInName(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool TextRules::familyName(std::string_view name) {
    // An empty name is valid UTF-8 but has 0 characters, so the minimum refuses it. Quotes and
    // spaces are allowed here, unlike in account names.
    if (!validUtf8(name)) return false;
    const size_t chars = characters(name);
    return chars >= kMinFamilyNameChars && chars <= kMaxFamilyNameChars &&
           !hasControlCharacters(name);
}

}  // namespace mserver
