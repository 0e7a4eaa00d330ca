/*
 * Covers the server list in two parts: the arithmetic that splits servers into groups and rows,
 * tested without a scene, and the layer itself, opened from a login scene with a pushed list.
 * Positions count from 1, the highest comes first, and a 0 on the right marks a row with a single
 * server. The layer tests tap real buttons and compare the tags of the rows with the scene's
 * chosen server.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/login/AreaLayer.h"
#include "src/login/AreaLayerItem.h"
#include "tests/client/LoginTestFixture.h"

namespace login_test {
namespace {

using mora::AreaLayer;
using Row = AreaLayer::Row;

// Collects the rows of one group from top to bottom, so a whole group can be compared at once; a
// group that does not exist gives an empty list.
std::vector<Row> rowsOf(int servers, int group) {
    std::vector<Row> rows;
    for (int r = 0; r < AreaLayer::rowCount(servers, group); ++r)
        rows.push_back(AreaLayer::rowPositions(servers, group, r));
    return rows;
}

TEST(AreaLayerRows, GroupsOfFiftyShowTheirHighestPositionFirst) {
    EXPECT_EQ(AreaLayer::groupCount(0), 0);
    // The count rounds up: 50 servers fill one group and the 51st opens another.
    EXPECT_EQ(AreaLayer::groupCount(7), 1);
    EXPECT_EQ(AreaLayer::groupCount(50), 1);
    EXPECT_EQ(AreaLayer::groupCount(51), 2);
    EXPECT_EQ(AreaLayer::groupCount(100), 2);
    EXPECT_EQ(AreaLayer::groupCount(101), 3);

    // An odd count leaves the single server in the last row: 7 gives three pairs and then 1 alone.
    EXPECT_EQ(rowsOf(7, 1), (std::vector<Row>{{7, 6}, {5, 4}, {3, 2}, {1, 0}}));
    EXPECT_EQ(rowsOf(1, 1), (std::vector<Row>{{1, 0}}));

    auto full = rowsOf(50, 1);
    ASSERT_EQ(full.size(), 25u);
    EXPECT_EQ(full.front(), (Row{50, 49}));
    EXPECT_EQ(full.back(), (Row{2, 1}));

    // 51 servers: group 1 is full, group 2 holds position 51 alone.
    EXPECT_EQ(rowsOf(51, 1).size(), 25u);
    EXPECT_EQ(rowsOf(51, 2), (std::vector<Row>{{51, 0}}));

    // Group 2 of 81 servers holds positions 51 to 81, which is 31 servers in 16 rows. Row r starts
    // at 81 - 2r, so row 14 is 53 and 52, and row 15 has 51 alone.
    auto second = rowsOf(81, 2);
    ASSERT_EQ(second.size(), 16u);
    EXPECT_EQ(second.front(), (Row{81, 80}));
    EXPECT_EQ(second[14], (Row{53, 52}));
    EXPECT_EQ(second.back(), (Row{51, 0}));

    // A group in the middle starts at its own upper end, 100, and not at the server count of 120.
    auto middle = rowsOf(120, 2);
    ASSERT_EQ(middle.size(), 25u);
    EXPECT_EQ(middle.front(), (Row{100, 99}));
    EXPECT_EQ(middle.back(), (Row{52, 51}));
    EXPECT_EQ(rowsOf(120, 3).back(), (Row{102, 101}));

    EXPECT_TRUE(rowsOf(0, 1).empty());
    // 81 servers make two groups, numbered from 1, so 3 and 0 are both outside the range.
    EXPECT_TRUE(rowsOf(81, 3).empty());
    EXPECT_TRUE(rowsOf(81, 0).empty());
    // Index 16 is one past the last of the 16 rows and gives the default row.
    EXPECT_EQ(AreaLayer::rowPositions(81, 2, 16), Row{});
}

class AreaLayerFixture : public LoginFixture {
protected:
    // The login scene with `count` servers and a user id, and the list opened from it.
    AreaLayer* open(int count) {
        startUntilAddress();
        pushServers(serverList(count));
        EXPECT_TRUE(app.tap("Area_Button"));
        app.step();
        return list();
    }
    // Looks through the scene's direct children and returns null when the list is closed, which
    // the tests use to see that it closed.
    AreaLayer* list() const {
        for (const auto& child : app.scene()->getChildren())
            if (auto* layer = dynamic_cast<AreaLayer*>(child.get())) return layer;
        return nullptr;
    }
    // Gives null for a row without a live cell, so a row further down has to be scrolled into view
    // first.
    static mora::AreaLayerItem* row(AreaLayer* layer, size_t idx) {
        return dynamic_cast<mora::AreaLayerItem*>(layer->getTable()->cellAtIndex(idx));
    }
    // A hidden right button is reported as 0, which makes the pair comparable with the rows
    // computed above.
    static std::pair<int, int> tags(mora::AreaLayerItem* item) {
        auto* right = item->getButton(1);
        return {item->getButton(0)->getTag(), right->isVisible() ? right->getTag() : 0};
    }
    void tapButton(engine::Node* button) {
        app.pressAt(engine::test::TestApp::centreOf(button));
        app.release();
        app.step();
    }
};

// The servers arrive here without a user id, so the area button has to send another login instead
// of opening the list. The saved account on channel 0 makes that login visible as a request to the
// fake server.
TEST_F(AreaLayerFixture, TheListOpensOnlyOnceTheLoginServerKnowsTheAccount) {
    setChannel(0);
    saveAccount("abcd", "123456");
    startUntilAddress();
    server.push(FakeServer::answerOf({FakeServer::change("serverList", serverList(3))},
                                     {FakeServer::event("Area_Success")}));
    app.step();
    const size_t logins = server.requestsOf("login").size();
    ASSERT_TRUE(app.tap("Area_Button"));
    app.step();
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(server.requestsOf("login").size(), logins + 1);
}

TEST_F(AreaLayerFixture, GroupButtonsShowTheirFullRangeAndSwapTheTable) {
    AreaLayer* layer = open(81);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAreaIdMax(), 2);
    const auto& groups = layer->getGroupButtons();
    ASSERT_EQ(groups.size(), 2u);
    auto range = [](engine::ui::Button* b) {
        return b->findDeep<engine::ui::TextAtlas>("area_label_min")->getString() + "-" +
               b->findDeep<engine::ui::TextAtlas>("area_label_max")->getString();
    };
    EXPECT_EQ(range(groups[0]), "1-50");
    // The label shows the whole range of the group, up to 100, although the servers end at 81.
    EXPECT_EQ(range(groups[1]), "51-100");
    EXPECT_FLOAT_EQ(groups[0]->getScale(), 1.1f);
    // The selected group is enlarged and takes no touches, so it cannot be chosen again.
    EXPECT_FALSE(groups[0]->isTouchEnabled());
    EXPECT_FLOAT_EQ(groups[1]->getScale(), 1.0f);

    engine::ui::TableView* table = layer->getTable();
    EXPECT_EQ(table->getNumberOfCells(), 25u);
    EXPECT_EQ(tags(row(layer, 0)), std::make_pair(50, 49));
    // Only the rows in view exist.
    EXPECT_LE(table->getLiveCellCount(), 5u);

    // The layer and its table stay the same objects; just the rows are exchanged and the two
    // buttons swap their looks.
    tapButton(groups[1]);
    EXPECT_EQ(layer->getAreaId(), 2);
    EXPECT_FLOAT_EQ(groups[1]->getScale(), 1.1f);
    EXPECT_FALSE(groups[1]->isTouchEnabled());
    EXPECT_FLOAT_EQ(groups[0]->getScale(), 1.0f);
    EXPECT_TRUE(groups[0]->isTouchEnabled());
    EXPECT_EQ(table->getNumberOfCells(), 16u);
    EXPECT_EQ(tags(row(layer, 0)), std::make_pair(81, 80));

    // The last row is not live until the table has been scrolled to it.
    table->jumpToBottom();
    ASSERT_NE(row(layer, 15), nullptr);
    EXPECT_EQ(tags(row(layer, 15)), std::make_pair(51, 0));
    EXPECT_LE(table->getLiveCellCount(), 5u);

    auto* item = row(layer, 14);
    ASSERT_NE(item, nullptr);
    auto* face = item->getButton(0);
    EXPECT_EQ(face->findDeep<engine::ui::Text>("AreaNumber_Label")->getString(), "53服");
    EXPECT_EQ(face->findDeep<engine::ui::Text>("Name_Label")->getString(), "服务器53");
}

TEST_F(AreaLayerFixture, AServerIsChosenByATapButNotByADrag) {
    AreaLayer* layer = open(7);
    ASSERT_NE(layer, nullptr);
    mora::LoginScene* login = scene();
    // Nothing is stored, so the scene chose the last of the 7 servers; row 1 then holds 5 and 4.
    ASSERT_EQ(login->getServer()->getServerId(), 7);
    auto* button = row(layer, 1)->getButton(0);
    ASSERT_EQ(button->getTag(), 5);

    app.pressAt(engine::test::TestApp::centreOf(button));
    // The two moves add up to 6 units, enough for the press to count as a drag, so the release
    // chooses nothing.
    app.moveBy(engine::Vec2(0, 3));
    app.moveBy(engine::Vec2(0, 3));
    app.release();
    app.step();
    EXPECT_EQ(list(), layer);
    EXPECT_EQ(login->getServer()->getServerId(), 7);

    tapButton(row(layer, 1)->getButton(0));
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(login->getServer()->getServerId(), 5);
    EXPECT_EQ(store()->getAreaId(), 5);
    EXPECT_EQ(app.find<engine::ui::Text>("AreaNumber_Label")->getString(), "(5服)");
}

TEST_F(AreaLayerFixture, ChoosingTheCurrentServerAgainOnlyCloses) {
    AreaLayer* layer = open(3);
    ASSERT_NE(layer, nullptr);
    mora::GameServerData* before = scene()->getServer();
    // The 0 serves as a marker: choosing a server writes its id here, so a 0 that survives the tap
    // proves that the choice was not made again.
    store()->setAreaId(0);
    tapButton(row(layer, 0)->getButton(0));
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(scene()->getServer(), before);
    EXPECT_EQ(store()->getAreaId(), 0);
}

TEST_F(AreaLayerFixture, TheServerEnteredLastHasItsOwnMark) {
    // Stored before the list arrives, because that arrival makes the scene choose server 30 and
    // the list show its mark.
    settingsStore()->setIntegerForKey("lastServer", 30);
    AreaLayer* layer = open(81);
    ASSERT_NE(layer, nullptr);
    auto* mark = app.find<engine::ui::Button>("Mark_Button");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getTag(), 30);
    EXPECT_EQ(mark->findDeep<engine::ui::Text>("Name_Label")->getString(), "服务器30");
    EXPECT_EQ(mark->findDeep<engine::ui::Text>("AreaNumber_Label")->getString(), "30服");
    // The scene already stands on 30, so another server is chosen first; otherwise the tap on the
    // mark would prove nothing.
    scene()->setServerId(12);
    tapButton(mark);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(scene()->getServer()->getServerId(), 30);
}

TEST_F(AreaLayerFixture, NoMarkWithoutAStoredServerAndNoRowsWithoutServers) {
    AreaLayer* layer = open(12);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(app.find("Mark_Button"), nullptr);
    ASSERT_TRUE(app.tap("Back_Button"));
    app.step();
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(scene()->getServer()->getServerId(), 12);

    // The user id from the first list remains, so the button still opens the layer, now with
    // neither groups nor rows.
    pushServers(Json::array());
    ASSERT_TRUE(app.tap("Area_Button"));
    app.step();
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->getGroupButtons().empty());
    EXPECT_EQ(list()->getTable()->getNumberOfCells(), 0u);
}

}  // namespace
}  // namespace login_test
