/*
 * Checks what the native store reports after answers in the server's form have been applied to it.
 * The fixture resets the native singletons before each test, so a test begins with an empty store
 * and its own changes. apply() sends the answer through the real text form and parser, then
 * applies it before the next line runs, so getters can be read straight after it. Tests that apply
 * nothing look at the configuration tables or at the empty state.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/FileUtils.h"
#include "native/store/StoreChanges.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class GlobalDataTest : public NativeTest {};

// Two kinds of lookup are covered: by position, which runs from 0 to count - 1, and by id. With
// two servers applied, positions 2 and -1 both miss, as does id 99. Missing records come back as
// nullptr and missing numbers as 0.
TEST_F(GlobalDataTest, ListsCountFromZeroAndMissingEntriesAreNull) {
    apply(
        FS::answerOf({FS::change("serverList",
                                 Json::array({{{"serverId", 3}, {"name", "一区"}, {"addr", "h:1"}},
                                              {{"serverId", 7}, {"name", "二区"}, {"status", 3}}})),
                      FS::change("tools", Json::array({{{"toolsId", 1020}, {"quantity", 5}}})),
                      FS::change("equipBag", Json::array({{{"serverId", 900}, {"equipId", 120}}}))},
                     {}));
    auto* g = store();
    // Stops the test on a wrong count, since the next lines dereference entries 0 and 1.
    ASSERT_EQ(g->getGameServerCount(), 2);
    EXPECT_EQ(g->getGameServerData(0)->getServerId(), 3);
    EXPECT_EQ(g->getGameServerData(1)->getStatus(), 3);
    EXPECT_EQ(g->getGameServerForId(7)->getName(), "二区");

    EXPECT_EQ(g->getGameServerData(2), nullptr);
    EXPECT_EQ(g->getGameServerData(-1), nullptr);
    EXPECT_EQ(g->getGameServerForId(99), nullptr);
    EXPECT_EQ(g->getToolsItemForId(1021), nullptr);
    // A stack that is not held counts as 0; the toolsMerge change relies on this when it works out
    // a difference.
    EXPECT_EQ(g->getToolsItemCountForId(1021), 0);
    EXPECT_EQ(g->getToolsItemInXml(424242), nullptr);
    EXPECT_EQ(g->getEquipItem(1), nullptr);
    EXPECT_EQ(g->getEquipItemForId(901), nullptr);
    EXPECT_EQ(g->getEquipItemInXml(999999), nullptr);
    EXPECT_EQ(g->getWearEquip(0), nullptr);
    EXPECT_EQ(g->getWearEquip(10), nullptr);
    EXPECT_EQ(g->getSoulItem(0), nullptr);
    EXPECT_EQ(g->getSkillListItem(0), nullptr);
    EXPECT_EQ(g->getUpgradedSkill(), nullptr);
    EXPECT_EQ(g->getOfflineData(), nullptr);
    EXPECT_EQ(g->getPlayerData(), nullptr);
    EXPECT_EQ(g->getLastChatItem(), nullptr);
    EXPECT_EQ(g->getGladiatorData(0), nullptr);
    EXPECT_EQ(g->getVipXmlData(-1), nullptr);
    // The count used as a position is one past the last row, so the upper bound is exclusive.
    EXPECT_EQ(g->getVipXmlData(g->getVipXmlCount()), nullptr);
    EXPECT_EQ(g->getSettingSkill(0), 0);
    EXPECT_FALSE(g->getMapName(g->getMapCount()));
    EXPECT_FALSE(g->getMapName(-1));
    EXPECT_EQ(g->getMapLevel(-1), 0);
    EXPECT_FALSE(g->getSkillNameBySkillId(1));

    // A bag piece takes its template's fields.
    EXPECT_EQ(g->getEquipItem(0)->getName(), "青铜头盔");
    // The wire sent only the id 1020 and a quantity; ToolsItem::stack copied the name from the
    // configuration row.
    EXPECT_EQ(g->getToolsItem(0)->getName(), "黑铁矿石");
}

// Messages are kept per event name. The second answer carries Get_Item without a text, which
// replaces "4#1|288" with an empty string, while Error_Info is absent from that answer and keeps
// "12003".
TEST_F(GlobalDataTest, MessagesFollowTheLastEventOfTheirName) {
    EXPECT_EQ(store()->getMessage("Error_Info"), "");
    apply(FS::answerOf({}, {FS::event("Error_Info", "12003"), FS::event("Get_Item", "4#1|288")}));
    EXPECT_EQ(store()->getMessage("Error_Info"), "12003");
    EXPECT_EQ(store()->getMessage("Get_Item"), "4#1|288");
    apply(FS::answerOf({}, {FS::event("Get_Item")}));
    EXPECT_EQ(store()->getMessage("Get_Item"), "");
    EXPECT_EQ(store()->getMessage("Error_Info"), "12003");
}

// No answer is applied here, so everything checked comes from the configuration tables.
TEST_F(GlobalDataTest, ConfigurationTablesShipTheRowsTheClientReads) {
    auto* g = store();
    // Skill lines: consecutive ids per level, 21 levels, passives of their own.
    ASSERT_GT(g->getSkillItemCount(), 0);
    std::map<int, std::set<int>> linesByClass;
    // Starts at 1 because each row is compared with the one before it. A row of level 1 opens a
    // new line and is exempt; any higher level must carry the id right after its predecessor's, so
    // the rows of a line have to stay adjacent.
    for (int i = 1; i < g->getSkillItemCount(); ++i) {
        SkillItem* prev = g->getSkillItem(i - 1);
        SkillItem* cur = g->getSkillItem(i);
        if (cur->getLevel() > 1) {
            EXPECT_EQ(cur->getSkillId(), prev->getSkillId() + 1);
        }
    }
    std::vector<int> lineStarts;
    for (int i = 0; i < g->getSkillItemCount(); ++i) {
        SkillItem* s = g->getSkillItem(i);
        if (s->getLevel() == 1) lineStarts.push_back(s->getSkillId());
        // Folds every level of a line onto the id of its first level: an id of 205 at level 5
        // gives 201.
        linesByClass[s->getRoleOccupation()].insert(s->getSkillId() - s->getLevel() + 1);
    }
    std::sort(lineStarts.begin(), lineStarts.end());
    // Sorted first, because neighbours in id order are compared and the table need not list its
    // lines in that order. A gap of 30 leaves room for all levels of a line before the next one
    // begins.
    for (size_t i = 1; i < lineStarts.size(); ++i) EXPECT_GE(lineStarts[i] - lineStarts[i - 1], 30);
    // The map's keys are the occupations, so rows must exist for exactly three of them.
    EXPECT_EQ(linesByClass.size(), 3u);
    EXPECT_EQ(g->getSkillNameBySkillId(360001), "噬血术");
    EXPECT_EQ(g->getSkillNameBySkillId(390005), "缚龙血阵");

    std::set<int> buffs;
    // The getter goes by position and the check below by id, so the ids are collected first.
    for (int i = 0; i < g->getBuffItemCount(); ++i) buffs.insert(g->getBuffItem(i)->getBuffId());
    for (int id : {2, 9, 13, 14, 17, 18, 20}) EXPECT_TRUE(buffs.count(id)) << id;

    ASSERT_GT(g->getMapCount(), 1);
    EXPECT_TRUE(g->getMapName(0));
    EXPECT_TRUE(g->getMapDescription(g->getMapCount() - 1));
    // The argument is a position, written as a number from 101 upwards less 101: 111 gives 10 and
    // 118 gives 17. Position 18, from 119, has no name.
    EXPECT_EQ(g->getPKMapName(111 - 101), "尸王鬼洞");
    EXPECT_EQ(g->getPKMapName(118 - 101), "时空荒野");
    EXPECT_FALSE(g->getPKMapName(119 - 101));

    // Both ends belong to the range, and the streamed id tells which row is missing when one
    // fails.
    for (int id = 1019; id <= 1035; ++id) EXPECT_NE(g->getToolsItemInXml(id), nullptr) << id;
    for (int id = 1071; id <= 1081; ++id) EXPECT_NE(g->getToolsItemInXml(id), nullptr) << id;
    for (int id : {101, 120, 130, 140, 1216, 1316, 1416})
        EXPECT_NE(g->getEquipItemInXml(id), nullptr) << id;

    // The six of the soul ladder, and the first-charge reward's soul.
    ASSERT_EQ(g->getSoulXmlSize(), 7);
    // Positions 0 to 5 hold the ladder and position 6 the reward's soul, so a reordered table
    // fails here even when its size is right.
    EXPECT_EQ(g->getSoulXml(6)->getSoulId(), 833);
    EXPECT_EQ(g->getSoulXml(0)->getName(), "狮龙王");
    EXPECT_EQ(g->getSoulXml(5)->getLevelLimit(), 60);
    EXPECT_EQ(g->getSoulXml(5)->getBasicPropertyValueByTag(1), 650);

    ASSERT_GT(g->getMallItemCount(), 0);
    EXPECT_FALSE(g->getMallItem(0)->getName().empty());
    ASSERT_GT(g->getVipXmlCount(), 1);
    EXPECT_NE(g->getVipXmlData(0), nullptr);
}

// Within levels 1 to 60 the cases follow 40 experience and 10 percent per level: level 4 gives 160
// and 40, level 60 gives 2400 and 600. Levels 0, 61 and -1 lie just outside and give 0 for both.
TEST_F(GlobalDataTest, SoulGrowthTablesGiveZeroForWhatTheyLack) {
    auto* g = store();
    struct Case {
        int level, exp, percent;
    } levels[] = {{1, 40, 10}, {4, 160, 40}, {60, 2400, 600}, {0, 0, 0}, {61, 0, 0}, {-1, 0, 0}};
    for (const Case& c : levels) {
        EXPECT_EQ(g->getLevelUpExpByLevel(c.level), c.exp) << c.level;
        EXPECT_EQ(g->getPropertyPercentByLevel(c.level), c.percent) << c.level;
    }
    EXPECT_EQ(g->getSoulGradePropertyPercent(1, 4), 2000);
    EXPECT_EQ(g->getSoulGradePropertyPercent(6, 6), 6000);
    // This call and the two after it leave the table in one argument only: the second is 0 or 7,
    // or the first is 7. One argument out of range is enough for a 0.
    EXPECT_EQ(g->getSoulGradePropertyPercent(3, 0), 0);
    EXPECT_EQ(g->getSoulGradePropertyPercent(7, 1), 0);
    EXPECT_EQ(g->getSoulGradePropertyPercent(1, 7), 0);
}

// In the rows that cost something, the material is 1070 plus the grade, with a count of 2 times
// (soulGrade + 1). Drugs are grade plus soulGrade, and money is 10000 times grade times (soulGrade
// + 1). Grade 3 at soulGrade 5 thus gives "1073|12", 8 and 180000. A soulGrade of 6, or a grade of
// 0 or 7, gives an empty string and zeros.
TEST_F(GlobalDataTest, AGuideSoulStepCostsByTierAndGradeAndNothingFromSix) {
    auto* g = store();
    struct Case {
        int grade, soulGrade;
        const char* material;
        int drugs, money;
    } cases[] = {{1, 0, "1071|2", 1, 10000},
                 {3, 5, "1073|12", 8, 180000},
                 {6, 5, "1076|12", 11, 360000},
                 {1, 6, "", 0, 0},
                 {7, 0, "", 0, 0},
                 {0, 0, "", 0, 0}};
    for (const Case& c : cases) {
        // Adds the pair, such as "3+5", to a failure of any of the three checks below.
        SCOPED_TRACE(std::to_string(c.grade) + "+" + std::to_string(c.soulGrade));
        EXPECT_EQ(g->getSoulUpgradeNeedSoulNumber(c.grade, c.soulGrade), c.material);
        EXPECT_EQ(g->getSoulUpgradeNeedItemNumber(c.grade, c.soulGrade), c.drugs);
        EXPECT_EQ(g->getSoulUpgradeNeedMoney(c.grade, c.soulGrade), c.money);
    }
}

// Each of the two souls has its own place, empty until its change arrives, and filling them leaves
// the soul bag's count at 0.
TEST_F(GlobalDataTest, TheSoulsOfAStepAndASwallowAreKeptApartFromTheBags) {
    auto* g = store();
    EXPECT_FALSE(g->getUpgradeSoul());
    EXPECT_FALSE(g->getLevelUpSoul());
    apply(FS::answerOf(
        {FS::change("upgradeSoul", {{"serverId", 5}, {"soulId", 803}, {"soulGrade", 2}}),
         FS::change("levelUpSoul", {{"serverId", 6}, {"soulId", 801}, {"level", 3}, {"exp", 9}})},
        {}));
    ASSERT_TRUE(g->getUpgradeSoul());
    EXPECT_EQ(g->getUpgradeSoul()->getSoulGrade(), 2);
    // The wire carried no grade, so the 3 comes from what the store knows about soulId 803.
    EXPECT_EQ(g->getUpgradeSoul()->getGrade(), 3);
    ASSERT_TRUE(g->getLevelUpSoul());
    EXPECT_EQ(g->getLevelUpSoul()->getLevel(), 3);
    EXPECT_EQ(g->getLevelUpSoul()->getExp(), 9);
    EXPECT_EQ(g->getSoulItemCount(), 0);
    // A soul of the wrong shape refuses the answer.
    StoreChanges::Change change;
    // Calls read() directly, because apply() asserts that the answer parses and would fail the
    // test on a refusal. Here an array stands where an object is needed; below, a string stands in
    // for a number.
    EXPECT_EQ(StoreChanges::read("upgradeSoul", Json::array(), change),
              StoreChanges::Result::Invalid);
    EXPECT_EQ(StoreChanges::read("levelUpSoul", Json{{"soulId", "x"}}, change),
              StoreChanges::Result::Invalid);
}

TEST_F(GlobalDataTest, AHeldSoulReadsWhatTheWireLeavesOutAsZeroAndSkipsUnknownKinds) {
    apply(FS::answerOf(
        {FS::change("soulBag",
                    Json::array({{{"serverId", 5}, {"soulId", 802}},
                                 {{"serverId", 6},
                                  {"soulId", 801},
                                  {"level", 12},
                                  {"rand", Json::array({{{"kind", 9}, {"value", 7}},
                                                        {{"kind", 5}, {"value", 250}}})},
                                  {"basic", Json::array({{{"kind", 0}, {"value", 1}}})}}}))},
        {}));
    auto* g = store();
    ASSERT_EQ(g->getSoulItemCount(), 2);
    const SoulItem* bare = g->getSoulItem(0);
    // Not the tier row's level 1.
    EXPECT_EQ(bare->getLevel(), 0);
    EXPECT_EQ(bare->getExp(), 0);
    EXPECT_EQ(bare->getSoulGrade(), 0);
    EXPECT_EQ(bare->getName(), "火焰神");
    // A position without a property reads as -1, whereas the value of a property the soul lacks
    // reads as 0.
    EXPECT_EQ(bare->getRandPropertyByTag(0), -1);
    EXPECT_EQ(bare->getBasicPropertyValueByTag(0), 0);

    // Kind 9 leaves its position empty; the soul and its other property stay.
    const SoulItem* odd = g->getSoulItem(1);
    EXPECT_EQ(odd->getLevel(), 12);
    EXPECT_EQ(odd->getRandPropertyByTag(0), -1);
    EXPECT_EQ(odd->getRandPropertyByTag(1), 5);
    // Values are looked up by kind less one and not by position: the 250 was sent second with kind
    // 5, and is read at 4.
    EXPECT_EQ(odd->getRandPropertyValueByTag(4), 250);
    EXPECT_EQ(odd->getRandNum(), 1);
    // Kind 0 is skipped just as kind 9 is, and skipped kinds are left out of the number of
    // properties.
    EXPECT_EQ(odd->getBasicPropertyByTag(0), -1);
    EXPECT_EQ(odd->getBasicNum(), 0);
}

// The store is first asked for after the file is written and the search path added, so its tables
// are read with the update in place.
TEST_F(GlobalDataTest, AnInstalledUpdateOfATableWins) {
    std::string dir = app.dataDir() + "/download/";
    std::filesystem::create_directories(dir + "res/config");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(dir + "res/config/maps.json")
        << R"([{"id":0,"name":"新地图","level":3,"description":"更新后的地图"},{"id":2,"name":"跳号"}])";
    engine::FileUtils::getInstance()->addSearchPath(dir, true);
    // The update replaces the shipped table, which has more than one map, instead of merging with
    // it. Only the row with id 0 counts; the second jumps to id 2 and lacks a level and a
    // description.
    EXPECT_EQ(store()->getMapCount(), 1);
    EXPECT_EQ(store()->getMapName(0), "新地图");
    EXPECT_EQ(store()->getMapLevel(0), 3);
}

// The role is a level 10 of occupation 1, so of the three pieces only the sword can be worn. This
// is what the checks by region rest on.
TEST_F(GlobalDataTest, LocalMutatorsShowAChangeAtOnce) {
    apply(FS::answerOf(
        {FS::change("role", {{"level", 10}, {"occupation", 1}}),
         FS::change("equipBag",
                    Json::array({{{"serverId", 1}, {"equipId", 2111}},  // warrior sword, level 10
                                 {{"serverId", 2}, {"equipId", 2112}},  // magician staff
                                 {{"serverId", 3}, {"equipId", 2260}}})),  // level 20 bracelet
         FS::change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 3}}}))},
        {}));
    auto* g = store();
    EXPECT_TRUE(g->checkHaveCanWearEquipByRegion(1));
    EXPECT_FALSE(g->checkHaveCanWearEquipByRegion(6));  // too high a level
    EXPECT_TRUE(g->checkHaveCanWearEquip());

    // The piece moves and is not copied: the bag goes from 3 to 2 here and back to 3 when it is
    // taken off.
    g->wearEquipForId(1, 1);
    EXPECT_EQ(g->getWearEquip(1)->getServerId(), 1);
    EXPECT_EQ(g->getEquipItemCount(), 2);
    EXPECT_EQ(g->getEquipItemForId(1), nullptr);
    EXPECT_EQ(g->getWearEquipForId(1), g->getWearEquip(1));
    EXPECT_FALSE(g->checkHaveCanWearEquipByRegion(1));  // the staff is not for warriors
    g->takeoffEquip(1);
    EXPECT_EQ(g->getWearEquip(1), nullptr);
    EXPECT_EQ(g->getEquipItemCount(), 3);

    // The result is what would be left of the 3 held: asking for 0 leaves 3, for 2 leaves 1, and
    // for 3 leaves 0. More than is held, or a negative number, gives -1.
    EXPECT_EQ(g->useToolsItemForId(1024, 0), 3);
    EXPECT_EQ(g->useToolsItemForId(1024, 5), -1);
    // Only a read: the answer to the request that spends them brings the count.
    EXPECT_EQ(g->useToolsItemForId(1024, 2), 1);
    EXPECT_EQ(g->useToolsItemForId(1024, 3), 0);
    EXPECT_EQ(g->getToolsItemCountForId(1024), 3);
    EXPECT_EQ(g->useToolsItemForId(1024, -1), -1);
    // No stack of 1031 is held yet, so this has to create one, with its name taken from the
    // configuration.
    g->addItem(1031, 2);
    ASSERT_NE(g->getToolsItemForId(1031), nullptr);
    EXPECT_EQ(g->getToolsItemForId(1031)->getName(), "挑战令");
    // The first argument picks the currency, 1 for gem and 2 for gold. The role change sent
    // neither, so both start at 0.
    g->addMoneyToRole(1, 50);
    g->addMoneyToRole(2, 70);
    EXPECT_EQ(g->getRoleGem(), 50);
    EXPECT_EQ(g->getRoleGold(), 70);

    g->setColorSettings(2, 1);
    EXPECT_EQ(g->getColorSettings(2), 1);
    // An entry that was never set reads as 0.
    EXPECT_EQ(g->getColorSettings(5), 0);
}

}  // namespace
}  // namespace mora::test
