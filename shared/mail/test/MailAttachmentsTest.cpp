#include "shared/mail/MailAttachments.h"

#include <gtest/gtest.h>

#include <string>

namespace mshared {
namespace {

using Entries = std::vector<MailAttachment>;

TEST(MailAttachmentsTest, ReadsEntriesByTheFirstMatchRule) {
    struct Case {
        const char* text;
        Entries want;
    };
    const Case cases[] = {
        {"", {}},
        {"1|1:100,3|1021:2", {{1, 1, 100}, {3, 1021, 2}}},
        {"2|2:5000", {{2, 2, 5000}}},
        // The character after an entry is dropped whatever it is, and noise before an entry
        // is passed over.
        {"3|1021:27|1:1", {{3, 1021, 27}}},
        {"xx1|1:5;;4|1216:1", {{1, 1, 5}, {4, 1216, 1}}},
        // A run that leads nowhere is passed; the entry inside the longer text still reads.
        {"1|2|3:4", {{2, 3, 4}}},
        {"|1:2,1|:2,1|2:,:", {}},
        {"12|34:56", {{12, 34, 56}}},
        {"1|1:1,", {{1, 1, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(readMailAttachments(c.text), c.want) << c.text;
}

TEST(MailAttachmentsTest, SkipsNumbersThatDoNotFitAndReadsOn) {
    EXPECT_EQ(readMailAttachments("3|1021:99999999999999999999,1|1:7"), (Entries{{1, 1, 7}}));
    EXPECT_EQ(readMailAttachments("2147483648|1:1"), Entries{});
    EXPECT_EQ(readMailAttachments("2147483647|1:1"), (Entries{{2147483647, 1, 1}}));
}

TEST(MailAttachmentsTest, LongNoiseReadsInOnePass) {
    std::string noise(200000, '7');
    noise += "|1:";
    EXPECT_TRUE(readMailAttachments(noise).empty());
    std::string bars;
    for (int i = 0; i < 50000; ++i) bars += "1|";
    EXPECT_TRUE(readMailAttachments(bars).empty());
}

TEST(MailAttachmentsTest, WrittenTextReadsBack) {
    const Entries entries{{1, 1, 300}, {3, 1021, 100}, {4, 1216, 1}};
    EXPECT_EQ(writeMailAttachments(entries), "1|1:300,3|1021:100,4|1216:1");
    EXPECT_EQ(readMailAttachments(writeMailAttachments(entries)), entries);
}

}  // namespace
}  // namespace mshared
