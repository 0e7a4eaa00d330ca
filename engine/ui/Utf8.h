#pragma once
// UTF-8 helpers for typed text: byte limits that never cut a character, and clean-up of
// what the platform hands in.
#include <cstddef>
#include <string>

namespace engine::ui::utf8 {

// Length of the well-formed character starting at s[i], or 0 when none starts there.
size_t charLength(const std::string& s, size_t i);
// The text with ill-formed bytes and control characters (below U+0020, and DEL) removed.
std::string sanitize(const std::string& s);
// Number of characters of a well-formed text.
size_t count(const std::string& s);
// Bytes of the longest whole-character prefix of at most maxBytes bytes.
size_t prefixWithin(const std::string& s, size_t maxBytes);
// Cuts s to that prefix; what is past the cap is dropped before anyone lays the text out.
void cutTo(std::string& s, size_t maxBytes);
// Removes the last character (nothing for an empty text).
void popBack(std::string& s);

}  // namespace engine::ui::utf8
