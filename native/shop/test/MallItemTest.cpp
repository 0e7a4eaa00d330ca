/*
 * Checks which catalogue rows MallItem::fromConfig accepts and how a row combines with the tools
 * row of the same goods.
 */
#include <gtest/gtest.h>

#include "native/shop/MallItem.h"

namespace mora {
namespace {

// A catalogue row is sold only with a daily limit to count down from.
TEST(MallItem, ARowNeedsAPositiveLimitAndAPriceOfZeroOrMore) {
    // The row without "buyLimit" reads without error but keeps the default 0, which is below 1.
    // The limit given as text already fails while being read. A price of 0 is still accepted.
    struct Case {
        Json row;
        bool usable;
    } cases[] = {
        {{{"id", 1020}, {"price", 10}, {"buyLimit", 5}}, true},
        {{{"id", 1020}, {"price", 0}, {"buyLimit", 1}}, true},
        {{{"id", 1020}, {"price", 10}, {"buyLimit", 0}}, false},
        {{{"id", 1020}, {"price", 10}}, false},
        {{{"id", 1020}, {"price", 10}, {"buyLimit", -3}}, false},
        {{{"id", 1020}, {"price", -1}, {"buyLimit", 5}}, false},
        {{{"id", 1020}, {"price", 10}, {"buyLimit", "5"}}, false},
        {{{"id", 0}, {"price", 10}, {"buyLimit", 5}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MallItem::fromConfig(c.row, nullptr) != nullptr, c.usable) << c.row;

    auto tools = ToolsItem::fromConfig(
        {{"id", 1020}, {"name", "强化石"}, {"description", "强化装备所需的材料"}, {"quality", 2}});
    ASSERT_TRUE(tools);
    // This row names no texts, so they come from the tools row, while its own quality 4 wins over
    // the tools row's 2.
    auto item = MallItem::fromConfig({{"id", 1020}, {"price", 10}, {"buyLimit", 5}, {"quality", 4}},
                                     tools.get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getName(), "强化石");
    EXPECT_EQ(item->getDescription(), "强化装备所需的材料");
    EXPECT_EQ(item->getQuality(), 4);
    EXPECT_EQ(item->getPrice(), 10);
    EXPECT_EQ(item->getBuyLimit(), 5);
}

}  // namespace
}  // namespace mora
