// The family's store parts as the server's changes fill them, and the family level table.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtils.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class FamilyChangesTest : public NativeTest {
protected:
    // True when the answer was taken whole.
    static bool taken(const Json& changes) {
        // The answer is dumped to text and parsed again, so the changes pass through
        // WireAnswer::parse as a received answer would.
        Json answer = {{"seq", 0}, {"changes", changes}, {"events", Json::array()}};
        auto parsed = WireAnswer::parse(answer.dump());
        // An accepted answer is also applied, so a bad change that slipped through would show up
        // in the store checks that follow.
        if (parsed) parsed->apply();
        return parsed.has_value();
    }
};

// Absent keys are tolerated in all seven kinds sent here; the test for wrongly typed fields covers
// the opposite case.
TEST_F(FamilyChangesTest, RecordsWithMissingFieldsReadZeroOrEmpty) {
    apply(FS::answerOf(
        {FS::change("familyList", Json::array({{{"name", "只有名字"}}, Json::object()})),
         FS::change("myFamily", Json::object()),
         FS::change("familyMembers", Json::array({Json::object()})),
         FS::change("familyApplyers", Json::array({{{"roleId", 5}}})),
         FS::change("familyShop", Json::array({Json::object()})),
         FS::change("familyCard", Json::object()), FS::change("roleGuard", Json::object())},
        {}));
    // The bare object counts as a record too, which makes two entries; index 2 is then the first
    // one past the end.
    ASSERT_EQ(store()->getFamilyListSize(), 2);
    const FamilyItem* named = store()->getFamilyItem(0);
    EXPECT_EQ(named->getName(), "只有名字");
    EXPECT_EQ(named->getFamilyId(), 0);
    EXPECT_EQ(named->getLimitCount(), 0);
    EXPECT_EQ(named->getChaimanName(), "");
    EXPECT_EQ(named->getDeclaration(), "");
    EXPECT_EQ(store()->getFamilyItem(2), nullptr);

    const FamilyItem* own = store()->getMyFamilyItem();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getRank(), 0);
    EXPECT_EQ(own->getFightCityActor(), "");
    EXPECT_EQ(store()->getFamilyMemberItem(0)->getName(), "");
    EXPECT_EQ(store()->getFamilyMemberItem(0)->getOfflineTime(), 0);
    EXPECT_EQ(store()->getFamilyApplyerItem(0)->getRoleId(), 5);
    EXPECT_EQ(store()->getFamilyApplyerItem(0)->getJob(), 0);
    EXPECT_EQ(store()->getFamilyShopShowItem(0)->getItemString(), "");
    ASSERT_NE(store()->getMyFamilyCard(), nullptr);
    EXPECT_EQ(store()->getMyFamilyCard()->getBuyerListCount(), 0);
    // With no buyers, index 0 is already outside the list and gives nullptr, not an empty name.
    EXPECT_EQ(store()->getMyFamilyCard()->getBuyerName(0), nullptr);
    ASSERT_NE(store()->getRoleGuardInfo(), nullptr);
    EXPECT_EQ(store()->getRoleGuardInfo()->getCishu(), 0);
}

TEST_F(FamilyChangesTest, ARoleWithoutAFamilyHasNoOwnFamilyAnyMore) {
    EXPECT_EQ(store()->getMyFamilyItem(), nullptr);
    apply(FS::answerOf({FS::change("myFamily", {{"name", "旧家族"}, {"rank", 2}})}, {}));
    ASSERT_NE(store()->getMyFamilyItem(), nullptr);
    EXPECT_EQ(store()->getMyFamilyItem()->getRank(), 2);
    // Null is the signal for leaving a family. An empty object would not do, since it leaves a
    // non-null record of zeros.
    apply(FS::answerOf({FS::change("myFamily", nullptr)}, {}));
    EXPECT_EQ(store()->getMyFamilyItem(), nullptr);
}

TEST_F(FamilyChangesTest, AWronglyTypedFieldDropsTheAnswer) {
    // This valid entry is the marker: if a refused answer below had replaced the list, the name
    // would be gone at the end.
    apply(FS::answerOf({FS::change("familyList", Json::array({{{"name", "在册"}}}))}, {}));
    // The five cases are a number as a name, a fractional count, a buyer that is not a string, an
    // array in place of an object, and a number sent as text.
    for (const Json& bad : {Json{FS::change("familyList", Json::array({{{"name", 7}}}))},
                            Json{FS::change("familyList", Json::array({{{"currentCount", 1.5}}}))},
                            Json{FS::change("familyCard", {{"buyers", Json::array({"甲", 3})}})},
                            Json{FS::change("roleGuard", Json::array())},
                            Json{FS::change("familyContribute", "12")}}) {
        EXPECT_FALSE(taken(bad)) << bad.dump();
    }
    ASSERT_EQ(store()->getFamilyListSize(), 1);
    EXPECT_EQ(store()->getFamilyItem(0)->getName(), "在册");

    // Well-typed values for two of the same kinds are accepted after the refusals, so the earlier
    // failures leave nothing blocked.
    EXPECT_TRUE(taken(Json{FS::change("familyCard", {{"cardLevel", 3}, {"buyers", {"甲", "乙"}}}),
                           FS::change("familyContribute", 12)}));
    EXPECT_EQ(*store()->getMyFamilyCard()->getBuyerName(1), "乙");
    EXPECT_EQ(store()->getMyFamilyContribute(), 12);
}

TEST_F(FamilyChangesTest, TheLevelTableRunsFromLevelOneToSeven) {
    for (int level = 1; level <= 7; ++level) {
        // Rows are indexed from 0 and levels from 1, so level 7 sits at index 6 and index 7 is
        // past the end.
        const FamilyConfig* row = store()->getFamilyConfigInXml(level - 1);
        ASSERT_NE(row, nullptr) << level;
        EXPECT_EQ(row->getLevel(), level);
        EXPECT_FALSE(row->getPackageString().empty());
        EXPECT_GT(row->getContribution(), 0);
        EXPECT_EQ(store()->getFamilyLimitCountByLevel(level), row->getLimitCount());
    }
    EXPECT_EQ(store()->getFamilyConfigInXml(7), nullptr);
    EXPECT_EQ(store()->getFamilyConfigInXml(-1), nullptr);
    // INT_MAX catches a bounds check that adds to the index, which would overflow at this value.
    EXPECT_EQ(store()->getFamilyConfigInXml(INT_MAX), nullptr);
    // Levels outside the table give nullopt, not 0, so a caller can tell an unknown level from a
    // limit of 0.
    EXPECT_EQ(store()->getFamilyLimitCountByLevel(0), std::nullopt);
    EXPECT_EQ(store()->getFamilyLimitCountByLevel(8), std::nullopt);
    // The top level has no next one, which the table marks with experience 0.
    EXPECT_EQ(store()->getFamilyConfigInXml(6)->getExperience(), 0);
}

TEST_F(FamilyChangesTest, TheGuardTableHasFiveBossesForEachLevelInTurn) {
    for (int level = 1; level <= 7; ++level) {
        for (int k = 1; k <= 5; ++k) {
            // The guard table is flat, five rows a level. Level 3, boss 2 is at (3 - 1) * 5 + 2 -
            // 1 = 11, and level 7, boss 5 is at 34, so 35 is the first index without a row.
            const FamilyBossItem* row = store()->getFamilyBossItemInXml((level - 1) * 5 + k - 1);
            ASSERT_NE(row, nullptr) << level << " " << k;
            // The boss position comes first and the level second; both are ints, so a swapped call
            // would still compile.
            EXPECT_EQ(store()->getFamilyBossIdByLevel(k, level), row->getBossId());
            EXPECT_FALSE(row->getName().empty());
            EXPECT_GT(row->getHp(), 0);
        }
    }
    // The numbered getters must agree with the general one; the first and the last position are
    // sampled.
    EXPECT_EQ(store()->getFamilyBoss1IdByLevel(3), store()->getFamilyBossIdByLevel(1, 3));
    EXPECT_EQ(store()->getFamilyBoss5IdByLevel(7), store()->getFamilyBossIdByLevel(5, 7));
    EXPECT_EQ(store()->getFamilyBossItemInXml(35), nullptr);
    EXPECT_EQ(store()->getFamilyBossItemInXml(-1), nullptr);
    // The level and the position are checked separately: level 8 fails with a good position, and
    // positions 6 and 0 fail with a good level.
    EXPECT_EQ(store()->getFamilyBoss1IdByLevel(8), std::nullopt);
    EXPECT_EQ(store()->getFamilyBossIdByLevel(6, 1), std::nullopt);
    EXPECT_EQ(store()->getFamilyBossIdByLevel(0, 1), std::nullopt);
}

// A level's bosses are taken as a set of five, so that positions 1 to 5 never shift when one of
// them is unusable.
TEST_F(FamilyChangesTest, AGuardLevelWithAnUnusableBossHasNoneOfItsBosses) {
    const std::string dir = app.tempDir() + "/tables/";
    std::filesystem::create_directories(dir + "res/config");
    auto boss = [](int id) { return Json{{"id", id}, {"name", "乙"}, {"level", 30}, {"hp", 900}}; };
    Json five = Json::array({boss(11), boss(12), boss(13), boss(14), boss(15)});
    // The assignment copies the whole JSON value, so spoiling broken leaves five intact for level
    // 2.
    Json broken = five;
    broken[2]["hp"] = "多";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the first lookup reads it.
    std::ofstream(dir + "res/config/family_guard.json")
        << Json::array({{{"level", 1}, {"bosses", broken}},
                        {{"level", 2}, {"bosses", five}},
                        {{"level", 3}, {"bosses", Json::array({boss(31)})}},
                        "not a row"})
               .dump();
    // This has to come before the first lookup of the test, so that the lookups find the table
    // written above.
    engine::FileUtils::getInstance()->addSearchPath(dir, true);
    // Boss 1 of this level is fine by itself; the text in the third boss's "hp" costs the level
    // all five.
    EXPECT_EQ(store()->getFamilyBoss1IdByLevel(1), std::nullopt);
    EXPECT_EQ(store()->getFamilyBoss3IdByLevel(2), 13);
    // One boss is too few, even though that row is well formed.
    EXPECT_EQ(store()->getFamilyBoss1IdByLevel(3), std::nullopt);
    EXPECT_EQ(store()->getFamilyBossItemInXml(0)->getBossId(), 11);
    // Only level 2 added rows, so the flat table ends after index 4. Its index 0 now belongs to
    // level 2, which means the (level - 1) * 5 formula holds only while no level is dropped.
    EXPECT_EQ(store()->getFamilyBossItemInXml(5), nullptr);
}

}  // namespace
}  // namespace mora::test
