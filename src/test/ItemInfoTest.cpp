/*
 * Runs the item, equipment and feature-level lookups against a store filled from small JSON tables
 * and server-style changes, then checks fixed lookup tables and the selection frame of a list. The
 * fixture writes the tables into a temporary directory, puts it on the search path and only then
 * applies the changes, so held records can be joined with their table rows. GlobalData is one
 * shared instance, so it is dropped before and after each fixture test. The last two tests use no
 * store: one reads plain lookups, the other builds its own node tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "native/store/GlobalData.h"
#include "native/store/StoreChanges.h"
#include "src/moraDefine.h"
#include "tests/support/TestApp.h"

namespace {

// A store filled the way server answers fill it, with a tools table of its own.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mora::GlobalData::destroyInstance();
        const auto config = std::filesystem::path(app.tempDir()) / "res" / "config";
        std::filesystem::create_directories(config);
        // Both tools have a table row, but only 1020 is held later, with a quantity of 7. That
        // keeps "known to the table" apart from "owned by the role".
        std::ofstream(config / "tools.json")
            << R"([{"id":1020,"name":"强化石","quality":3},{"id":1077,"name":"魂血","quality":4}])";
        std::ofstream(config / "dict_soul.json") << R"([{"id":2001,"name":"青龙魂","grade":3}])";
        std::ofstream(config / "equipment.json") << R"([{"id":1101},{"id":1102}])";
        // The tool and soul changes below carry no names, so the names the tests expect have to
        // come from these tables. The directory must be searchable before the store looks for
        // them.
        engine::FileUtils::getInstance()->addSearchPath(app.tempDir(), true);

        // Each piece has two ids. The tests ask for 501, the server id, and never for 1101, the
        // equipment id.
        apply("equipBag", R"([{"serverId":501,"equipId":1101,"name":"屠龙刀","color":4},
                              {"serverId":502,"equipId":1102,"name":"布衣","color":1}])");
        apply("tools", R"([{"toolsId":1020,"quantity":7}])");
        apply("soulBag", R"([{"serverId":901,"soulId":2001,"level":1}])");
    }
    void TearDown() override { mora::GlobalData::destroyInstance(); }

    void apply(const std::string& kind, const std::string& json) {
        mora::StoreChanges::Change change;
        // ASSERT_EQ returns from this helper only. A change that cannot be read is not applied,
        // the caller goes on to its next statement, and the printed kind tells which change it
        // was.
        ASSERT_EQ(mora::StoreChanges::read(kind, mora::Json::parse(json), change),
                  mora::StoreChanges::Result::Ok)
            << kind;
        change.apply(*mora::GlobalData::getInstance());
    }
    void setLevel(int level) {
        mora::GlobalData::getInstance()->getRoleData()->set(mora::RoleData::Level, level);
    }

    // As a member it is built before SetUp() needs tempDir() and outlives TearDown().
    engine::test::TestApp app;
};

// An entry reads kind#id|count. Money and tools report the count of the text, so 1#1020|3 gives 3
// although 7 are held. Equipment reports 1 whatever the text says, as 2#502|9 shows.
TEST_F(StoreFixture, ItemInfoByKind) {
    struct Case {
        const char* text;
        // An empty optional expects the field to be unset, which is not the same as zero or an
        // empty text.
        std::optional<std::string> name;
        std::optional<int> color;
        std::optional<int> count;
    };
    const Case cases[] = {
        {"4#1|288", "元宝", 5, 288},
        {"4#2|1000", "金币", 5, 1000},
        {"1#1020|3", "强化石", 3, 3},
        {"2#501|1", "屠龙刀", 4, 1},
        {"2#502|9", "布衣", 1, 1},
        {"get 2#501|1,4#1|288", "屠龙刀", 4, 1},  // only the first entry counts
        // Nothing found in the store, or a kind nobody shows: an empty record.
        {"4#8|5", {}, {}, {}},
        {"2#777|1", {}, {}, {}},
        {"1#1077|1", {}, {}, {}},  // in the table, but not held
        {"3#501|1", {}, {}, {}},
        {"9#1|1", {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto info = mora::getItemInfo(c.text);
        // A well-formed entry gives a record even when nothing was found, and the checks below
        // dereference it.
        ASSERT_TRUE(info) << c.text;
        EXPECT_EQ(info->name, c.name) << c.text;
        EXPECT_EQ(info->color, c.color) << c.text;
        EXPECT_EQ(info->count, c.count) << c.text;
        EXPECT_EQ(info->isComplete(), c.name.has_value()) << c.text;
    }
}

TEST_F(StoreFixture, ItemInfoOfNoEntryIsNothing) {
    // A zero count, a missing count and a missing kind all make the entry invalid. The last text
    // shows that a bad first entry is not skipped in favour of a good second one.
    for (const char* text : {"", "4#1|0", "4#1|", "4#1", "#1|2", "4#1|0,4#1|288"}) {
        EXPECT_FALSE(mora::getItemInfo(text)) << text;
    }
}

TEST_F(StoreFixture, SoulEntriesReadTheHeldSoulByServerId) {
    // The text asks for 4, yet a held soul counts as 1. Record 901 leads through its soulId to row
    // 2001, which supplies the name and the grade.
    auto held = mora::getItemInfo("5#901|4");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->name, "青龙魂");
    EXPECT_EQ(held->color, 3);  // its grade
    EXPECT_EQ(held->count, 1);
    // 2001 is the id of the table row, not of a held soul. The entry is well formed, so there is a
    // record, but an empty one.
    auto byTemplateId = mora::getItemInfo("5#2001|1");
    ASSERT_TRUE(byTemplateId);
    EXPECT_TRUE(byTemplateId->isEmpty());
}

TEST_F(StoreFixture, EquipInfoFollowsTheIdList) {
    using List = std::vector<mora::EquipInfo>;
    EXPECT_EQ(mora::getEquipInfo(""), List{});
    // The result follows the order of the ids in the text, not that of the store, and a trailing
    // separator adds nothing.
    EXPECT_EQ(mora::getEquipInfo("502|501|"), (List{{"布衣", 1}, {"屠龙刀", 4}}));
    EXPECT_EQ(mora::getEquipInfo("501|502"), (List{{"屠龙刀", 4}, {"布衣", 1}}));
    // Empty pieces, the unknown 777 and the non-number x are dropped one by one without ending the
    // walk, so 501 still comes through.
    EXPECT_EQ(mora::getEquipInfo("|777|501||x|"), (List{{"屠龙刀", 4}}));
}

TEST_F(StoreFixture, CheckOpenAtTheLevelBoundary) {
    setLevel(16);
    auto closed = mora::checkOpen(mora::openKey::Family);
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(closed.message,
              (mora::PieceList{"家族", "{o=[17]}",
                               "级开启，加入家族可体验团队合作及家族城战等激情玩法。"}));
    // The limit is inclusive: 16 is closed and 17 is open. The message is filled only while the
    // feature is closed.
    setLevel(17);
    auto open = mora::checkOpen(mora::openKey::Family);
    EXPECT_TRUE(open.open);
    EXPECT_TRUE(open.message.empty());

    // One level separates the keys: at 11 Soul is already open while PkMap and Arena still ask for
    // more.
    setLevel(11);
    EXPECT_FALSE(mora::checkOpen(mora::openKey::PkMap).open);
    EXPECT_TRUE(mora::checkOpen(mora::openKey::Soul).open);
    EXPECT_FALSE(mora::checkOpen(mora::openKey::Arena).open);

    // Even a high level opens nothing for these two keys, so they are refused for the key and not
    // for the level.
    setLevel(99);
    EXPECT_FALSE(mora::checkOpen(0).open);
    EXPECT_FALSE(mora::checkOpen(6).open);
}

TEST(MoraDefine, ColorAndActionLookupsStayInsideTheirTables) {
    // Valid colours run from 1 to 6; 0 and 7 are the nearest values outside on either side.
    EXPECT_EQ(mora::colorType(0), std::nullopt);
    EXPECT_EQ(mora::colorType(7), std::nullopt);
    EXPECT_EQ(mora::colorType(1), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(mora::colorType(6), engine::Color4B(0xFF, 0x22, 0x22, 255));
    EXPECT_EQ(mora::actionTypeString(mora::ActionType::DOD_OCCUR), "闪避");
    EXPECT_EQ(mora::actionTypeString(mora::ActionType::RAIN_HP), "重生");
    // A declared constant may still have no text, so callers must expect an empty result here too.
    EXPECT_EQ(mora::actionTypeString(mora::ActionType::RAIN_MP), std::nullopt);
    EXPECT_EQ(mora::actionTypeString(0), std::nullopt);
    EXPECT_EQ(mora::ServerStatusName.lookup(mora::ServerStatus::MAINTAIN),
              "login_maintain_title.png");
    EXPECT_EQ(mora::ServerStatusName.lookup(6), std::nullopt);
}

TEST(MoraDefine, SetSelectBoxMovesTheFrameAndSkipsMissingNodes) {
    engine::test::TestApp app;
    auto list = engine::Node::create();
    // The cell and its inner node carry the same tag, and the frame hangs below the inner node
    // under a fixed name. setSelectBox() gets tags only and has to find the frame through this
    // nesting.
    auto addCell = [&](int tag, bool withFrame) {
        auto cell = engine::Node::create();
        auto inner = engine::Node::create();
        cell->setTag(tag);
        inner->setTag(tag);
        list->addChild(cell);
        cell->addChild(inner);
        // The cast gives both return statements the same type, which a lambda with a deduced
        // return type requires.
        if (!withFrame) return static_cast<engine::Node*>(nullptr);
        auto frame = engine::Node::create();
        frame->setName("Select_Sprite");
        frame->setVisible(false);
        inner->addChild(frame);
        // The raw pointer stays usable because the parents keep their children and the test holds
        // the list.
        return frame.get();
    };
    engine::Node* first = addCell(1, true);
    engine::Node* second = addCell(2, true);
    addCell(3, false);

    mora::setSelectBox(list, std::nullopt, 1);
    EXPECT_TRUE(first->isVisible());
    mora::setSelectBox(list, 1, 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // The old frame is hidden even though the new cell has none to show, so the two halves of the
    // move do not depend on each other.
    mora::setSelectBox(list, 2, 3);  // cell 3 has no frame
    EXPECT_FALSE(second->isVisible());
    mora::setSelectBox(list, 42, 1);  // no such cell
    EXPECT_TRUE(first->isVisible());
    // There is nothing to compare: returning from the call with a null list is the check.
    mora::setSelectBox(nullptr, 1, 2);
}

}  // namespace
