/*
 * Pins down how the three text formats are read: award entries of the form kind#id|count,
 * equipment ids split on bars, and soul ids each ended by a comma. All three readers drop what
 * does not fit and carry on, but they differ in what they accept around a number, which the case
 * tables show side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/AwardString.h"

namespace {

using mora::AwardEntry;

TEST(AwardString, ReadsEveryEntryAndSkipsWhatLiesBetween) {
    struct Case {
        const char* text;
        std::vector<AwardEntry> entries;
    };
    // An entry may begin inside a failed one: in "1#2#3|4" no bar follows 1#2, so the match is
    // 2#3|4. A leading minus is passed over as noise, and a count of 0 is still an entry.
    const Case cases[] = {
        {"", {}},
        {"4#1|", {}},
        {"4#1|288", {{4, 1, 288}}},
        {"2#120|1,2#130|1,2#140|1", {{2, 120, 1}, {2, 130, 1}, {2, 140, 1}}},
        {"1#1034|1:100,1#1035|1:20", {{1, 1034, 1}, {1, 1035, 1}}},
        {"2#120|1,", {{2, 120, 1}}},
        {",,2#120|1,,,4#2|50,", {{2, 120, 1}, {4, 2, 50}}},
        {"award: 4#1|288; then 5#77|2", {{4, 1, 288}, {5, 77, 2}}},
        {"1#2#3|4", {{2, 3, 4}}},
        {"4##1|2,#1|2,4#|2,4#1||2,4#1|x", {}},
        {"4#1|0", {{4, 1, 0}}},
        {"-4#1|288", {{4, 1, 288}}},
        {"007#0008|0009", {{7, 8, 9}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mora::readAwardEntries(c.text), c.entries) << "text: " << c.text;
    }
}

TEST(AwardString, NumbersThatDoNotFitSkipOnlyTheirEntry) {
    const std::string tooBig = "2147483648";
    // The value one above the int maximum stands in turn as count, kind and id. The scan must not
    // restart inside the long number either, or 147483648#1|1 would turn up as an entry.
    const std::string text =
        "4#1|" + tooBig + "," + tooBig + "#1|1,1#" + tooBig + "|1,1#2|3,2#2147483647|1";
    EXPECT_EQ(mora::readAwardEntries(text),
              (std::vector<AwardEntry>{{1, 2, 3}, {2, 2147483647, 1}}));
}

TEST(AwardString, ScanMovesOnBehindEachEntry) {
    const std::string text = "x1#2|3yy4#5|6";
    std::size_t pos = 0;
    auto first = mora::nextAwardEntry(text, pos);
    ASSERT_TRUE(first);
    // The x is index 0 and 1#2|3 fills 1 to 5, so the next scan starts at 6, on the first y.
    EXPECT_EQ(pos, 6u);
    auto second = mora::nextAwardEntry(text, pos);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (AwardEntry{4, 5, 6}));
    EXPECT_EQ(pos, text.size());
    EXPECT_FALSE(mora::nextAwardEntry(text, pos));
    EXPECT_EQ(pos, text.size());
}

TEST(EquipIdList, SplitsOnBarsAndSkipsWhatIsNotAnId) {
    struct Case {
        const char* text;
        std::vector<int> ids;
    };
    // A piece counts only if it is digits from end to end: "+4" and " 5" are dropped, as is a
    // number above the int maximum, while the 6 behind them is still read.
    const Case cases[] = {
        {"", {}},
        {"501|502|", {501, 502}},
        {"501|502", {501, 502}},
        {"|501||502|||", {501, 502}},
        {"501|abc|-3|+4| 5|99999999999999999999|6", {501, 6}},
        {"2147483647|2147483648|", {2147483647}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mora::readEquipIdList(c.text), c.ids) << "text: " << c.text;
    }
}

// Only digits directly before a comma count. In "7,x8,9y,10," the 8 is taken despite its x, but
// the 9 is lost because y follows it. Signs are skipped, so "-5," yields 5, where the bar list
// drops "-3".
TEST(AwardString, SoulIdListTakesEachIdFollowedByItsComma) {
    struct Case {
        std::string text;
        std::vector<int> ids;
    } cases[] = {
        {"12,13,", {12, 13}},
        // The last id without its comma is lost.
        {"12,13", {12}},
        {"", {}},
        {",,,", {}},
        {"noise", {}},
        {"7,x8,9y,10,", {7, 8, 10}},
        {"-5,+6,", {5, 6}},
        {"2147483647,2147483648,99999999999999999999,3,", {2147483647, 3}},
        {"1 ,2,", {2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mora::readSoulIdList(c.text), c.ids) << "text: " << c.text;
    }
}

}  // namespace
