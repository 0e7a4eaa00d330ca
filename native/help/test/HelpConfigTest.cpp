/*
 * Checks how the store reads the help table and answers lookups by tag and by place. The first
 * test reads the shipped table; the other two call useTable, before their first lookup, to write a
 * help.json of their own into a temporary folder and have it found instead of the shipped one.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

class HelpConfigTest : public NativeTest {
protected:
    void useTable(const std::string& rows) {
        const std::string dir = app.tempDir() + "/tables/";
        std::filesystem::create_directories(dir + "res/config");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the folder becomes a search path.
        std::ofstream(dir + "res/config/help.json") << rows;
        engine::FileUtils::getInstance()->addSearchPath(dir, true);
    }
};

TEST_F(HelpConfigTest, TheShippedTableHasATopicForEveryTagAndListsThemAll) {
    GlobalData* g = store();
    for (int tag = 1; tag <= 8; ++tag) {
        HelpConfig* topic = g->getHelpSubConfig(tag);
        // Stops the test on null, since the next lines dereference the topic.
        ASSERT_NE(topic, nullptr) << tag;
        EXPECT_FALSE(topic->getName().empty()) << tag;
        EXPECT_GT(topic->getContentListSize(), 0) << tag;
    }
    ASSERT_EQ(g->getHelpConfigTotalListSize(), 8);
    for (int place = 0; place < 8; ++place) EXPECT_NE(g->getHelpTotalConfig(place), nullptr);
}

TEST_F(HelpConfigTest, RowsThatCannotBeReadLeaveNoTopicAndAnEmptyPlace) {
    useTable(R"([
      {"tag": 1, "place": 0, "name": "甲", "content": ["一", "%s{b=[二]}"]},
      {"tag": 2, "place": 1, "name": "乙", "content": ["三", 4]},
      {"tag": 3, "place": 2},
      {"tag": 1, "place": 3, "name": "重复的标签"},
      {"tag": 4, "place": 100, "name": "太远"},
      {"tag": 0, "place": 4, "name": "无标签"},
      "not a row",
      {"tag": 5, "name": "不在总表"}
    ])");
    GlobalData* g = store();
    HelpConfig* first = g->getHelpSubConfig(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "甲");
    EXPECT_EQ(first->getContentStrByTag(1), "%s{b=[二]}");
    EXPECT_FALSE(first->getContentStrByTag(2));
    EXPECT_FALSE(first->getContentStrByTag(-1));
    EXPECT_EQ(g->getHelpSubConfig(2), nullptr);
    EXPECT_EQ(g->getHelpSubConfig(4), nullptr);
    EXPECT_EQ(g->getHelpSubConfig(9), nullptr);

    // A topic without a title or lines is still a topic.
    HelpConfig* bare = g->getHelpSubConfig(3);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getName(), "");
    EXPECT_EQ(bare->getContentListSize(), 0);

    // Places 0, 2 and 3 hold topics, yet the size is 4, the highest usable place plus one: place 1
    // stays as a hole, and the rejected rows at 4 and 100 do not stretch the list.
    ASSERT_EQ(g->getHelpConfigTotalListSize(), 4);
    EXPECT_EQ(g->getHelpTotalConfig(0), first);
    EXPECT_EQ(g->getHelpTotalConfig(1), nullptr);
    EXPECT_EQ(g->getHelpTotalConfig(2), bare);
    // The second row with tag 1 still fills its own place, though the lookup by tag gives the
    // first row.
    EXPECT_EQ(g->getHelpTotalConfig(3)->getName(), "重复的标签");
    EXPECT_EQ(g->getHelpTotalConfig(4), nullptr);
    EXPECT_NE(g->getHelpSubConfig(5), nullptr);
}

TEST_F(HelpConfigTest, WithoutATableThereIsNoHelp) {
    // This is not valid JSON, so no row can be read at all; lookups still answer with null and a
    // size of 0.
    useTable("{ broken");
    EXPECT_EQ(store()->getHelpSubConfig(1), nullptr);
    EXPECT_EQ(store()->getHelpConfigTotalListSize(), 0);
    EXPECT_EQ(store()->getHelpTotalConfig(0), nullptr);
}

}  // namespace
}  // namespace mora::test
