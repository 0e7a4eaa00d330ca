// The engraving both sides count: whole-number ceilings, the lines a piece gives, and the
// spirit properties' unlock and share.
#include <gtest/gtest.h>

#include "shared/soul/SoulEngraving.h"

using mshared::Attribute;
using mshared::SoulEngraving;

namespace {

// Pins the rounding at its edges: 12 at 700 is 0.84 and shows 1, while 10000 at 1 is exactly 1 and
// must not be raised, and 10001 just tips over to 2. A value or percent of 0 stays 0.
TEST(SoulEngravingTest, EngravedFiguresAreWholeCeilings) {
    struct Case {
        int64_t value, percent, shown;
    } cases[] = {{1000, 700, 70}, {100, 700, 7}, {12, 700, 1},  {0, 700, 0},
                 {1, 1, 1},       {10000, 1, 1}, {10001, 1, 2}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SoulEngraving::engraved(c.value, c.percent), c.shown)
            << c.value << " at " << c.percent;
}

TEST(SoulEngravingTest, LinesTestAttacksOnTheirMaximumAndDefencesOnTheirMinimum) {
    // Starts with all figures 0, so only the attributes set below can give a line.
    std::array<int, Attribute::kMainCount> main{};
    main[Attribute::Hp] = 1000;
    main[Attribute::PAttackMax] = 12;
    main[Attribute::MAttackMin] = 5;    // maximum 0: no line
    main[Attribute::PDefenceMax] = 10;  // minimum 0: no line
    main[Attribute::TDefenceMin] = 3;
    auto lines = SoulEngraving::lines(main, 700);
    // Stops here on a wrong size, because the checks below index three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].low, Attribute::Hp);
    EXPECT_EQ(lines[0].lowValue, 70);
    EXPECT_FALSE(lines[0].range);
    EXPECT_EQ(lines[1].low, Attribute::PAttackMin);
    // The minimum was left at 0; the line exists because the maximum, 12, engraves to 1.
    EXPECT_EQ(lines[1].lowValue, 0);
    EXPECT_EQ(lines[1].highValue, 1);
    EXPECT_EQ(lines[2].low, Attribute::TDefenceMin);
    // The mirrored case: the minimum of 3 lets the line through, and the maximum is still 0.
    EXPECT_EQ(lines[2].highValue, 0);
}

TEST(SoulEngravingTest, SpiritPropertiesUnlockByPositionAndGrowWithThePower) {
    // Position 2 needs level 20 and position 3 needs 30, so 25 lies between them; 40 meets
    // position 4 exactly.
    EXPECT_TRUE(SoulEngraving::spiritUnlocked(25, 2));
    EXPECT_FALSE(SoulEngraving::spiritUnlocked(25, 3));
    EXPECT_TRUE(SoulEngraving::spiritUnlocked(40, 4));
    EXPECT_FALSE(SoulEngraving::spiritUnlocked(0, 1));
    // 1.5 % of 1000 is 15, raised by a fifth at a power of 2000.
    EXPECT_EQ(SoulEngraving::spiritShare(1000, 150, 0), 15);
    EXPECT_EQ(SoulEngraving::spiritShare(1000, 150, 2000), 18);
    // 1.485 is rounded down, unlike the engraved figures.
    EXPECT_EQ(SoulEngraving::spiritShare(99, 150, 0), 1);
    EXPECT_EQ(SoulEngraving::randomInto(3), Attribute::CritDam);
    // Kind 8 is valid for spirit properties but gives no attribute here.
    EXPECT_FALSE(SoulEngraving::randomInto(8));
    EXPECT_FALSE(SoulEngraving::randomInto(0));
    EXPECT_EQ(SoulEngraving::spiritInto(6).size(), 2u);
    EXPECT_TRUE(SoulEngraving::spiritInto(9).empty());
}

}  // namespace
