#include "shared/boss/BossDrops.h"

#include <gtest/gtest.h>

namespace {

using mshared::BossDrop;
using mshared::readBossDrops;

TEST(BossDrops, ReadsEachEntryWithItsProbabilityAndSkipsWhatDoesNotFit) {
    struct Case {
        const char* text;
        std::vector<BossDrop> drops;
    } cases[] = {
        {"", {}},
        {"1020|2:8000,1021|1:3000", {{1020, 2, 8000}, {1021, 1, 3000}}},
        // Noise before, between and after the entries is passed over.
        {"ab1020|2:8000;;x1021|1:3000zz", {{1020, 2, 8000}, {1021, 1, 3000}}},
        // Any one character after an entry separates it from the next.
        {"1|2:3x4|5:6", {{1, 2, 3}, {4, 5, 6}}},
        {"4294967296|1:1,7|8:9", {{7, 8, 9}}},
        {"7|4294967296:1", {}},
        {"7|8:4294967296", {{7, 8, std::nullopt}}},
        {"|:,1|:2,3|4:", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readBossDrops(c.text), c.drops) << c.text;
}

}  // namespace
