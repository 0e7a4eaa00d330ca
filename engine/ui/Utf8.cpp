/*
 * Walks text character by character on top of charLength, which checks one sequence without
 * reading past the end. The other functions step by its result and decide for themselves how a 0,
 * meaning ill-formed, moves them on by one byte. popBack alone works backwards from the end.
 */
#include "engine/ui/Utf8.h"

namespace engine::ui::utf8 {
namespace {

bool cont(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

size_t charLength(const std::string& s, size_t i) {
    if (i >= s.size()) return 0;
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = at(0);
    size_t left = s.size() - i;
    if (c < 0x80) return 1;
    // C0 and C1 are left out as lead bytes because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(at(1)) || !cont(at(2))) return 0;
        // No overlong forms and no surrogates.
        if (c == 0xE0 && at(1) < 0xA0) return 0;
        if (c == 0xED && at(1) >= 0xA0) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(at(1)) || !cont(at(2)) || !cont(at(3))) return 0;
        if (c == 0xF0 && at(1) < 0x90) return 0;
        // F4 followed by 90 or more would lie beyond U+10FFFF.
        if (c == 0xF4 && at(1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

std::string sanitize(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = charLength(s, i);
        // Dropping a single byte lets the scan pick up again at the next valid character.
        if (n == 0) {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!(n == 1 && (c < 0x20 || c == 0x7F))) out.append(s, i, n);
        i += n;
    }
    return out;
}

size_t count(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = charLength(s, i);
        i += len ? len : 1;
        ++n;
    }
    return n;
}

size_t prefixWithin(const std::string& s, size_t maxBytes) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len = charLength(s, i);
        if (len == 0) len = 1;
        // For a one-byte letter followed by a two-byte one and a limit of 2, the second would end
        // at 3, so the result is 1.
        if (i + len > maxBytes) break;
        i += len;
    }
    return i;
}

void cutTo(std::string& s, size_t maxBytes) {
    if (s.size() > maxBytes) s.resize(prefixWithin(s, maxBytes));
}

void popBack(std::string& s) {
    if (s.empty()) return;
    // Steps back over continuation bytes to the lead byte, then erases from there.
    size_t i = s.size() - 1;
    while (i > 0 && cont(static_cast<unsigned char>(s[i]))) --i;
    s.erase(i);
}

}  // namespace engine::ui::utf8
