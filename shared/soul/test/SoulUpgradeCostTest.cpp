/*
 * Runs the cost parser over a table of texts, covering stray characters around a pair, broken
 * pairs and numbers too large for an int.
 */
#include "shared/soul/SoulUpgradeCost.h"

#include <gtest/gtest.h>

namespace {

using mshared::SoulUpgradeCost;

TEST(SoulUpgradeCostTest, TakesTheFirstIdAndCountWhereverTheyStand) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> cost;
    } cases[] = {
        {"1071|4", std::pair{1071, 4}},
        {"x1073|12,1078|3", std::pair{1073, 12}},
        {"7 1072|5", std::pair{1072, 5}},
        {"1072||5,9|2", std::pair{9, 2}},
        {"", std::nullopt},
        {"|||abc", std::nullopt},
        {"1071|", std::nullopt},
        {"|5", std::nullopt},
        // A number past an int names nothing; the next pair still counts.
        {"99999999999|1,1074|2", std::pair{1074, 2}},
        {"1074|99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the text in a failure, since all cases share the same checks.
        SCOPED_TRACE(c.text);
        auto cost = SoulUpgradeCost::parse(c.text);
        // Equal presence is settled first, so reading c.cost below is valid whenever cost holds a
        // pair.
        ASSERT_EQ(cost.has_value(), c.cost.has_value());
        if (!cost) continue;
        EXPECT_EQ(cost->toolsId, c.cost->first);
        EXPECT_EQ(cost->count, c.cost->second);
    }
}

}  // namespace
