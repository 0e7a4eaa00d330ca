#pragma once
// The id-count award string of achievements and of the city war's salary: a reward id, "|"
// and a count ("1|100,1020|5"); id 1 gems, 2 gold, any other a tools id. Each entry is the
// first run of digits, "|", digits in the rest of the text; one character after it is its
// separator, whatever it is. Characters before a run are passed over, so a trailing
// separator or stray text reads without harm, and three numbers joined by two bars give one
// entry of the first two. An entry whose numbers do not fit an int is skipped.
#include <string_view>
#include <vector>

namespace mora {

struct IdCountEntry {
    int itemType = 0;  // the reward id
    int itemCount = 0;
};

std::vector<IdCountEntry> readIdCountAward(std::string_view text);

}  // namespace mora
