/*
 * Reads the text in one pass from left to right, keeping the pairs that are complete and stepping
 * over the rest.
 */
#include "src/game/gift/IdCountAward.h"

#include <cstddef>

#include "src/DecimalText.h"

namespace mora {
namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

size_t runEnd(std::string_view text, size_t from) {
    while (from < text.size() && digit(text[from])) ++from;
    return from;
}

}  // namespace

std::vector<IdCountEntry> readIdCountAward(std::string_view text) {
    std::vector<IdCountEntry> out;
    size_t pos = 0;
    while (pos < text.size()) {
        if (!digit(text[pos])) {
            ++pos;
            continue;
        }
        const size_t idEnd = runEnd(text, pos);
        // The length is tested first, which keeps both index reads inside the text; "7|" at the
        // end fails here.
        if (idEnd + 1 >= text.size() || text[idEnd] != '|' || !digit(text[idEnd + 1])) {
            pos = idEnd;
            continue;
        }
        const size_t countEnd = runEnd(text, idEnd + 1);
        auto id = parseDecimal(text.substr(pos, idEnd - pos));
        auto count = parseDecimal(text.substr(idEnd + 1, countEnd - idEnd - 1));
        if (id && count) out.push_back({*id, *count});
        // In "1|100,1020|5" the first count ends at 5, so reading resumes at 6, on "1020". After
        // the last entry the position may pass the end by one, which also ends the loop.
        pos = countEnd + 1;
    }
    return out;
}

}  // namespace mora
