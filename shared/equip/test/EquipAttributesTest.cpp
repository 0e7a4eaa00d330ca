// A piece's attribute lines: the strengthen steps that raise the main attributes, the refine
// percent that raises the best ones, and the table rules both sides read the steps by.
#include <gtest/gtest.h>

#include "shared/equip/EquipAttributes.h"

using mshared::Attribute;
using mshared::EquipAttributes;

namespace {

EquipAttributes::Piece sword() {
    EquipAttributes::Piece p;
    p.main[Attribute::PAttackMin] = 27;
    p.main[Attribute::PAttackMax] = 54;
    p.main[Attribute::Hp] = 120;
    p.best = {{"准确", 10}, {"未知之力", 7}};
    return p;
}

}  // namespace

TEST(EquipAttributes, StepsCountFromLevelZeroAndStopAtAGap) {
    EXPECT_EQ(EquipAttributes::steps({{1, 6}, {0, 5}, {2, 7}, {4, 9}}),
              (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(EquipAttributes::steps({{0, 5}, {0, 8}, {1, 6}}), (std::vector<int>{5, 6}));
    EXPECT_TRUE(EquipAttributes::steps({{1, 5}}).empty());

    const std::vector<int> steps{5, 6, 7};
    struct Case {
        int level;
        int64_t percent;
    } cases[] = {{-3, 0}, {0, 0}, {1, 5}, {2, 11}, {3, 18}, {40, 18}};
    for (const auto& c : cases) {
        EXPECT_EQ(EquipAttributes::strengthenPercent(steps, c.level), c.percent) << c.level;
    }
}

TEST(EquipAttributes, MainLinesRiseWithTheLevelAndBestOnesWithTheRefining) {
    const std::vector<int> steps{10, 10, 30};
    auto piece = sword();
    auto base = EquipAttributes::lines(piece, steps, 0);
    ASSERT_EQ(base.size(), 5u);
    // Main attributes in attribute order, zeros left out, then the best ones.
    EXPECT_EQ(base[0].attr, Attribute::Hp);
    EXPECT_EQ(base[0].name, "血量");
    EXPECT_EQ(base[0].value, 120);
    EXPECT_EQ(base[1].attr, Attribute::PAttackMin);
    EXPECT_EQ(base[2].value, 54);
    EXPECT_FALSE(base[2].best);
    EXPECT_EQ(base[3].attr, Attribute::Accuracy);
    EXPECT_TRUE(base[3].best);
    EXPECT_EQ(base[3].value, 10);
    // A best attribute of a name no attribute has is listed and adds to nothing.
    EXPECT_FALSE(base[4].attr);
    EXPECT_EQ(base[4].name, "未知之力");

    // Three steps make +50 %, rounded down; the best attributes stay.
    auto raised = EquipAttributes::lines(piece, steps, 3);
    EXPECT_EQ(raised[0].value, 180);
    EXPECT_EQ(raised[1].value, 40);  // 40.5
    EXPECT_EQ(raised[2].value, 81);
    EXPECT_EQ(raised[3].value, 10);

    // Refining adds ceil(value x percent / 100): 10 x 27 % is 2.7, so 3; 7 x 27 % is 1.89.
    piece.refinePercent = 27;
    auto refined = EquipAttributes::lines(piece, steps, 0);
    EXPECT_EQ(refined[3].value, 13);
    EXPECT_EQ(refined[4].value, 9);
    EXPECT_EQ(refined[0].value, 120);
}

TEST(EquipAttributes, HugeFiguresStayWithinTheWire) {
    EquipAttributes::Piece p;
    p.main[Attribute::Mp] = 2000000000;
    p.best = {{"血量", 2000000000}};
    p.refinePercent = 100;
    auto lines = EquipAttributes::lines(p, {1000, 1000}, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value, INT32_MAX);
    EXPECT_EQ(lines[1].value, INT32_MAX);
}
