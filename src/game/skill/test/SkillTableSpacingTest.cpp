// The shipped skill table keeps the lines of a class far enough apart that the distance
// rule alone tells which line an id belongs to: the own skill list, the order slots that
// follow an upgrade and the server's learning all lean on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "src/game/skill/SkillConfig.h"

namespace {

using Json = nlohmann::json;

struct Row {
    int id, occupation, level;
};

std::vector<Row> shippedRows() {
    const auto file = std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res/config/skill.json";
    std::ifstream in(file);
    Json rows = Json::parse(in);
    std::vector<Row> out;
    for (const auto& r : rows) out.push_back({r.at("id"), r.at("occupation"), r.at("level")});
    return out;
}

TEST(ShippedSkillTable, TheDistanceRuleAloneFindsEveryLine) {
    const auto rows = shippedRows();
    ASSERT_FALSE(rows.empty());
    // A line is known by the id of its first level; its levels run on from there, none
    // missing.
    std::map<int, std::set<int>> levelsOfLine;
    for (const Row& r : rows) {
        ASSERT_GE(r.level, 1) << r.id;
        ASSERT_LE(r.level, mora::FULL_LEVEL) << r.id;
        levelsOfLine[r.id - r.level + 1].insert(r.level);
    }
    for (const auto& [first, levels] : levelsOfLine)
        EXPECT_EQ(static_cast<int>(levels.size()), *levels.rbegin()) << first;

    for (const Row& a : rows) {
        for (const Row& b : rows) {
            const bool sameLine = a.id - a.level == b.id - b.level;
            if (sameLine) {
                EXPECT_EQ(a.occupation, b.occupation) << a.id << " " << b.id;
            }
            ASSERT_EQ(mora::isSameSkillLine(a.id, b.id), sameLine) << a.id << " and " << b.id;
        }
    }
}

}  // namespace
