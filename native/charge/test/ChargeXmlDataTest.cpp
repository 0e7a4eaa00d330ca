/*
 * Checks the recharge tiers the store gives out and its set of bought tier codes. The first test
 * walks the tiers by kind and index; the second replaces the bought codes through server answers
 * and checks that a malformed list is refused at parsing.
 */
#include <set>

#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class ChargeXmlDataTest : public NativeTest {};

TEST_F(ChargeXmlDataTest, TheShippedTiersByKindWithCodesOfTheirOwn) {
    struct Case {
        const char* kind;
        // The last row covers a kind without tiers: its inner loop never runs, and index 0 is
        // already past the end.
        int count;
    } cases[] = {{"gem", 7}, {"month_card", 2}, {"family_card", 7}, {"vip", 0}};
    std::set<int> codes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(store()->getChargeXmlCount(c.kind), c.count);
        for (int i = 0; i < c.count; ++i) {
            ChargeXmlData* tier = store()->getChargeXmlData(c.kind, i);
            ASSERT_TRUE(tier);
            // The set outlives the loop over the kinds, so a code shared by two kinds fails as
            // well as one repeated within a kind.
            EXPECT_TRUE(codes.insert(tier->getChargeCode()).second) << tier->getChargeCode();
        }
        EXPECT_EQ(store()->getChargeXmlData(c.kind, c.count), nullptr);
        EXPECT_EQ(store()->getChargeXmlData(c.kind, -1), nullptr);
    }
    // The family card of level L costs L × 10 yuan.
    EXPECT_EQ(store()->getChargeXmlData("family_card", 2)->getMoney(), 30);
}

TEST_F(ChargeXmlDataTest, TheOrderListComesFromTheServerAndABadOneChangesNothing) {
    EXPECT_FALSE(store()->isInOrderList(102));
    apply(FS::answerOf({FS::change("orderList", {102, 105})}, {}));
    EXPECT_TRUE(store()->isInOrderList(102));
    EXPECT_TRUE(store()->isInOrderList(105));
    EXPECT_FALSE(store()->isInOrderList(101));
    // A list with anything but whole numbers is refused with its answer.
    Json bad = FS::answerOf({FS::change("orderList", {102, "105"})}, {});
    bad["seq"] = 0;
    EXPECT_FALSE(WireAnswer::parse(bad.dump()));
    // Only the list is exchanged, which pins the refusal above on the text entry "105".
    bad["changes"][0]["value"] = {102, 105};
    EXPECT_TRUE(WireAnswer::parse(bad.dump())) << "the same answer with numbers is taken";
    // The new list replaces the old one instead of adding to it, so 102 must be gone.
    apply(FS::answerOf({FS::change("orderList", Json::array({101}))}, {}));
    EXPECT_FALSE(store()->isInOrderList(102));
    EXPECT_TRUE(store()->isInOrderList(101));
}

}  // namespace
}  // namespace mora::test
