/*
 * Tests the reward bands from two sides: ranks are looked up in the table from the resource tree,
 * and small faulty tables written inline are given to the parser. Only the first test needs a
 * file. Its expected figures repeat that table, so a change to the config has to be made here too.
 */
#include "shared/arena/ArenaBands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using mshared::ArenaBands;
using nlohmann::json;

// Without MORA_RES_ROOT the path starts at the working directory. A refused table is reported by
// the EXPECT, which does not stop the test, so an empty table is returned rather than an empty
// optional dereferenced.
ArenaBands shipped() {
    const char* root = std::getenv("MORA_RES_ROOT");
    std::ifstream in(std::filesystem::path(root ? root : ".") / "res/config/arena_rewards.json");
    std::string error;
    auto bands = ArenaBands::fromJson(json::parse(in), error);
    EXPECT_TRUE(bands) << error;
    return bands.value_or(ArenaBands());
}

TEST(ArenaBands, TheShippedTableGivesEachRankItsBand) {
    const ArenaBands bands = shipped();
    struct Case {
        long long rank;
        ArenaBands::Band band;
    } cases[] = {
        {1, {1, 25, 300, 100, 300}},
        {2, {5, 21, 250, 90, 250}},
        {5, {5, 21, 250, 90, 250}},
        {6, {20, 18, 230, 80, 230}},
        {21, {50, 16, 210, 70, 210}},
        {51, {100, 14, 180, 60, 180}},
        {101, {200, 12, 160, 50, 160}},
        {201, {300, 10, 140, 40, 140}},
        {301, {500, 8, 120, 30, 120}},
        {1000, {1000, 7, 100, 30, 100}},
        {1001, {30000, 5, 100, 30, 100}},
        {30000, {30000, 5, 100, 30, 100}},
        {30001, {}},
        {0, {}},
        {-5, {}},
    };
    // Ranks 5 and 6 lie on the two sides of a bound; 30001, 0 and -5 lie outside the table and
    // must give the zero band.
    for (const auto& c : cases) EXPECT_EQ(bands.of(c.rank), c.band) << c.rank;
}

TEST(ArenaBands, RefusesATableItCannotRead) {
    // In order: not a list, no rows, a bound below 1, a negative count, a missing count, a
    // repeated bound, and a bound given as text.
    const json bad[] = {
        json::object(),
        json::array(),
        json::parse(R"([{"upTo": 0, "stones": 1, "gems": 1, "tiangong": 1, "yinhun": 1}])"),
        json::parse(R"([{"upTo": 5, "stones": -1, "gems": 1, "tiangong": 1, "yinhun": 1}])"),
        json::parse(R"([{"upTo": 5, "stones": 1, "gems": 1, "tiangong": 1}])"),
        json::parse(R"([{"upTo": 5, "stones": 1, "gems": 1, "tiangong": 1, "yinhun": 1},
                        {"upTo": 5, "stones": 1, "gems": 1, "tiangong": 1, "yinhun": 1}])"),
        json::parse(R"([{"upTo": "5", "stones": 1, "gems": 1, "tiangong": 1, "yinhun": 1}])"),
    };
    for (const auto& rows : bad) {
        std::string error;
        EXPECT_FALSE(ArenaBands::fromJson(rows, error)) << rows;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
