/*
 * Pins the exact text that NetPackage encodes and the numbers of the protocol codes. Entries
 * appear in the order of the chained add() and addArray() calls, and the first encode() closes the
 * text for good. The codes are compared with plain numbers, so a code inserted ahead of a checked
 * one shifts it and fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/NetSupport.h"

namespace {

TEST(NetPackage, TwoEntriesMakeTheTwentySevenByteText) {
    auto package = mora::NetPackage::create();
    package.add("role_id", 1001).add("id", 3);
    const std::string text = package.encode();
    EXPECT_EQ(text, "{\n\"role_id\":1001,\n\"id\":3\n}\n");
    // Newlines count as well: 2 for the opening line, 16 for role_id, 7 for id and 2 for the
    // closing line.
    EXPECT_EQ(text.size(), 27u);
}

TEST(NetPackage, EmptyAndSingleEntryPackages) {
    // Without entries no blank line appears between the braces. With one entry there is no comma,
    // since commas only separate entries.
    EXPECT_EQ(mora::NetPackage::create().encode(), "{\n}\n");
    auto single = mora::NetPackage::create();
    single.add("role_id", -7);
    EXPECT_EQ(single.encode(), "{\n\"role_id\":-7\n}\n");
}

TEST(NetPackage, ArraysKeepOrderAndMayBeEmpty) {
    struct Case {
        std::vector<int> values;
        const char* expected;
    };
    // An empty list is written as [] and its key stays in the text.
    const Case cases[] = {
        {{}, "{\n\"role_id\":5,\n\"sn\":9,\n\"soul_sn_list\":[]\n}\n"},
        {{42}, "{\n\"role_id\":5,\n\"sn\":9,\n\"soul_sn_list\":[42]\n}\n"},
        {{3, 1, 2}, "{\n\"role_id\":5,\n\"sn\":9,\n\"soul_sn_list\":[3,1,2]\n}\n"},
    };
    for (const auto& c : cases) {
        auto package = mora::NetPackage::create();
        package.add("role_id", 5).add("sn", 9).addArray("soul_sn_list", c.values);
        EXPECT_EQ(package.encode(), c.expected);
    }
    auto leading = mora::NetPackage::create();
    leading.addArray("ids", {7, 8}).add("n", 1);
    EXPECT_EQ(leading.encode(), "{\n\"ids\":[7,8],\n\"n\":1\n}\n");
}

TEST(NetPackage, EncodeClosesOnce) {
    auto package = mora::NetPackage::create();
    package.add("role_id", 1);
    const std::string first = package.encode();
    package.add("late", 2);
    // The entry added after closing is ignored, and the second call appends no further brace.
    EXPECT_EQ(package.encode(), first);
    EXPECT_EQ(first, "{\n\"role_id\":1\n}\n");
}

TEST(ProtocolCode, NumberedWithoutGaps) {
    EXPECT_EQ(mora::ePCRegister, 1);
    EXPECT_EQ(mora::ePCGetRankList, 10);
    EXPECT_EQ(mora::ePBuyPknumber, 65);
    EXPECT_EQ(mora::ePGetPKRecord, 66);
    EXPECT_EQ(mora::ePCFightCityGift, 100);
    EXPECT_EQ(mora::ePCEquipmentUpGrade, 103);
    EXPECT_EQ(mora::ePCFightMapBoss, 104);
    EXPECT_EQ(mora::ePCSignedReward, 105);
    EXPECT_EQ(mora::ePCStartExploration, 106);
    EXPECT_EQ(mora::ePCJiasuExploration, 107);
    EXPECT_EQ(mora::ePCGetGiftExploration, 108);
    EXPECT_EQ(mora::ePCMergeEquipmentSoul, 109);
    EXPECT_EQ(mora::ePCOnlineGift, 110);
}

}  // namespace
