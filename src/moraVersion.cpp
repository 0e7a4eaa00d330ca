/*
 * Orders dotted version strings and reads the stored one from the settings. compareVersions splits
 * both inputs first and goes number by number only if every part on both sides is made of digits;
 * otherwise the two whole strings go to compareText.
 */
#include "src/moraVersion.h"

#include <algorithm>
#include <vector>

#include "engine/core/UserDefault.h"

namespace mora {
namespace {

// Empty parts are kept: "1." gives "1" and "", and "" gives one empty part, which wholeNumber then
// refuses. The views point into v's text.
std::vector<std::string_view> components(std::string_view v) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = v.find('.', start);
        parts.push_back(v.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

bool wholeNumber(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Compares two digit strings by value, however long they are.
int compareNumbers(std::string_view a, std::string_view b) {
    auto strip = [](std::string_view s) {
        while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
        return s;
    };
    // Without leading zeros the longer string is the larger number, so no conversion can overflow:
    // "04" becomes "4" and sorts below "10".
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

int compareText(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    auto pa = components(a);
    auto pb = components(b);
    for (auto parts : {&pa, &pb})
        for (auto p : *parts)
            if (!wholeNumber(p)) return compareText(a, b);
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A missing part counts as zero, so "1.0" equals "1.0.00".
        std::string_view x = i < pa.size() ? pa[i] : "0";
        std::string_view y = i < pb.size() ? pb[i] : "0";
        if (int c = compareNumbers(x, y)) return c;
    }
    return 0;
}

}  // namespace mora

namespace mora {

std::string storedVersion() {
    return engine::UserDefault::getInstance()->getStringForKey(kVersionKey,
                                                               std::string(kVersionDefault));
}

}  // namespace mora
