// The level, power and arena ranking boards through real touches on the hub: the own
// standing, the capped and lazily built rows, their numbers and badges, choosing a row, the
// tabs that replace a board with a new one, and answers that reach a board late.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/ui/ScrollView.h"
#include "src/ImageName.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/ranking/ArenaRankingLayer.h"
#include "src/game/ranking/LevelRankingLayer.h"
#include "src/game/ranking/PowerRankingLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace mora::test {
namespace {

constexpr int kOwnRoleId = 7;  // baseRole's

Json entry(int i, int roleId, int rank) {
    return {{"ranking", rank},   {"roleId", roleId},        {"name", "玩家" + std::to_string(i)},
            {"level", 60 - i},   {"occupation", 1 + i % 3}, {"sex", i % 2},
            {"power", 9000 - i}, {"exp", 700 + i}};
}

// count entries ranked 1, 2, ... unless rankOf says otherwise, the own role at ownAt.
Json entries(
    int count, std::optional<int> ownAt = std::nullopt,
    const std::function<int(int)>& rankOf = [](int i) { return i + 1; }) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(entry(i, ownAt == i ? kOwnRoleId : 100 + i, rankOf(i)));
    return out;
}

class RankingBoardTest : public HubFixture {
protected:
    void enterHub(int arenaRanking = 50) {
        Json role = baseRole();
        role["arenaRanking"] = arenaRanking;
        enter(role);
        build();
        // The battle layer shows over the hub's buttons while it fights.
        if (BattleLayer* battle = hub->getBattleLayer()) battle->setVisible(false);
    }
    template <class Board>
    Board* open() {
        auto board = Board::create();
        hub->addChild(board.get());
        app.step();
        return board.get();
    }
    // The answer: the gladiator list replaced, then "Ranking_List" (or, without it, what
    // an arena answer leaves in the same list).
    void answer(const Json& rows, bool withEvent = true) {
        apply(Json::array({change("gladiators", rows)}),
              withEvent ? Json::array({Json{{"name", "Ranking_List"}}}) : Json::array());
        app.step();
    }
    std::vector<int> kindsSent() const {
        std::vector<int> out;
        for (const auto& r : server.requestsOf("getRankingList")) out.push_back(r.args.at("kind"));
        return out;
    }
    static engine::ui::ScrollView* list(engine::Node* board) {
        return dynamic_cast<engine::ui::ScrollView*>(board->findDeep("Ranking_Scroll"));
    }
    static size_t rows(engine::Node* board) {
        return list(board)->getInnerContainer()->getChildren().size();
    }
    static engine::Node* row(engine::Node* board, int i) {
        return board->findDeep(LazyPlayerList::rowName(i));
    }
    static std::string textOf(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    static bool badgeShown(engine::Node* rowNode) {
        return rowNode->findDeep("Ranking_Sprite")->isVisible();
    }
    static std::string frameOf(engine::Node* under, const std::string& name) {
        return dynamic_cast<engine::Sprite*>(under->findDeep(name))->getDisplayFrameName();
    }
    void tapOn(engine::Node* on, const std::string& name) {
        EXPECT_TRUE(app.tapIn(on, name)) << name;
        app.step();
    }
    // Drags the list up in steps of 10, one frame each, and gives the row counts seen.
    std::set<size_t> drag(engine::Node* board, float by) {
        std::set<size_t> seen{rows(board)};
        app.pressAt(engine::test::TestApp::centreOf(list(board)));
        for (float moved = 0; moved < by; moved += 10) {
            app.moveBy(engine::Vec2(0, 10));
            app.step();
            seen.insert(rows(board));
        }
        app.release();
        app.step();
        seen.insert(rows(board));
        return seen;
    }
};

TEST_F(RankingBoardTest, TheLevelAndPowerBoardsFindTheOwnPlaceAmongTheDrawnRows) {
    struct Case {
        const char* what;
        Json entries;
        std::optional<int> ownAt;
        size_t rows;
        const char* standing;
    };
    const Case cases[] = {
        {"no entries", entries(0), std::nullopt, 0, "未上榜"},
        {"25 entries, the own role 21st", entries(25, 20), 20, 20, "未上榜"},
        {"the own entry third", entries(5, 2), 2, 5, "3"},
        {"the own role not listed", entries(4), std::nullopt, 4, "未上榜"},
    };
    enterHub();
    for (int kind : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(kind));
            engine::Node* board =
                kind == 1 ? static_cast<engine::Node*>(open<ranking::LevelRankingLayer>())
                          : open<ranking::PowerRankingLayer>();
            EXPECT_EQ(kindsSent().back(), kind);
            // The own side is drawn at once; the standing waits for the answer.
            EXPECT_EQ(textOf(board->findDeep("Player_Node"), "Name_Label"), "测试者");
            EXPECT_EQ(textOf(board->findDeep("Player_Node"), "Level_Label"), "Lv20");
            EXPECT_EQ(textOf(board, "Ranking_Label"), "");
            answer(c.entries);
            EXPECT_EQ(textOf(board, "Ranking_Label"), c.standing);
            EXPECT_EQ(rows(board), std::min<size_t>(c.rows, 10));
            // The content is never lower than the list's window; rows hang from its top.
            const float height = list(board)->getInnerContainerSize().height;
            EXPECT_FLOAT_EQ(height, std::max<float>(530, 106.f * static_cast<float>(c.rows)));
            if (c.rows > 0) {
                EXPECT_FLOAT_EQ(row(board, 0)->getPositionY(), height - 106);
            }
            if (c.ownAt == 2) {
                engine::Node* own = row(board, 2);
                EXPECT_TRUE(badgeShown(own));
                EXPECT_EQ(frameOf(own, "Ranking_Sprite"), "main_ranking_No3.png");
                EXPECT_EQ(textOf(own, "Number_Label"), "3");
                EXPECT_EQ(textOf(own, "Level_Label"), "58");
                EXPECT_EQ(textOf(own, kind == 1 ? "Exp_Label" : "Power_Label"),
                          kind == 1 ? "702" : "8998");
            }
            // Held here, so the closed board can still be asked where it hangs.
            const engine::RefPtr<engine::Node> held(board);
            tapOn(board, "Back_Button");
            EXPECT_EQ(held->getParent(), nullptr);
        }
    }
}

TEST_F(RankingBoardTest, TheArenaBoardShowsTheOwnArenaRankingAndTheEntriesOwnNumbers) {
    const std::pair<int, const char*> standings[] = {
        {2999, "2999"}, {3000, ">3000"}, {0, ">3000"}, {1, "1"}};
    for (const auto& [own, shown] : standings) {
        enterHub(own);
        auto* board = open<ranking::ArenaRankingLayer>();
        EXPECT_EQ(kindsSent().back(), 3);
        EXPECT_EQ(textOf(board->findDeep("Panel_Player"), "Ranking_Label"), shown) << own;
        board->close();
        app.step();
    }
    // The server's ranks skip 3: the number is the entry's own, the badge the place's.
    const Json skipping = entries(5, std::nullopt, [](int i) { return i < 2 ? i + 1 : i + 2; });
    auto* arena = open<ranking::ArenaRankingLayer>();
    answer(skipping);
    auto* level = open<ranking::LevelRankingLayer>();
    answer(skipping);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(row(arena, i), "Number_Label"), std::to_string(i < 2 ? i + 1 : i + 2));
        EXPECT_EQ(textOf(row(level, i), "Number_Label"), std::to_string(i + 1));
        EXPECT_EQ(badgeShown(row(arena, i)), i < 3);
        EXPECT_EQ(textOf(row(arena, i), "Power_Label"), std::to_string(9000 - i));
    }
}

TEST_F(RankingBoardTest, RowsAreBuiltTenFirstThenTwoPerScrollEventNearTheirEnd) {
    enterHub();
    auto* board = open<ranking::PowerRankingLayer>();
    answer(entries(15));
    EXPECT_EQ(rows(board), 10u);
    // Ten rows reach 1060 down a 530 high window: a short drag brings nothing.
    EXPECT_EQ(drag(board, 200), (std::set<size_t>{10}));
    EXPECT_EQ(drag(board, 1600), (std::set<size_t>{10, 12, 14, 15}));
    EXPECT_FALSE(row(board, 15));
    EXPECT_EQ(textOf(row(board, 14), "Number_Label"), "15");
}

TEST_F(RankingBoardTest, AnEntryGoneFromTheListEndsTheRowsThere) {
    enterHub();
    auto* board = open<ranking::LevelRankingLayer>();
    answer(entries(15));
    ASSERT_EQ(rows(board), 10u);
    // An arena answer leaves eleven entries in the shared list, without "Ranking_List".
    answer(entries(11), false);
    drag(board, 1600);
    EXPECT_EQ(rows(board), 11u);
    EXPECT_FALSE(row(board, 11));
}

TEST_F(RankingBoardTest, ChoosingARowShowsThatPlayerAndMovesTheFrame) {
    enterHub();
    auto* board = open<ranking::LevelRankingLayer>();
    Json rows = entries(4);
    rows[3]["occupation"] = 9;  // a class the tables lack
    apply(Json::array({change("gladiators", rows)}), Json::array({Json{{"name", "Ranking_List"}}}));
    app.step();

    // Before any tap the other figure is empty and does nothing.
    EXPECT_FALSE(board->findDeep("Enemy_Node")->isVisible());
    tapOn(board, "Enemy_Button");
    EXPECT_FALSE(engine::test::childOf<PlayerLayer>(board));
    EXPECT_TRUE(server.requestsOf("getPlayerData").empty());

    tapOn(board, LazyPlayerList::rowName(2));  // 玩家2: a male
    tapOn(board, LazyPlayerList::rowName(2));
    EXPECT_TRUE(row(board, 2)->findDeep("Select_Sprite")->isVisible());
    auto* figure = dynamic_cast<engine::Sprite*>(board->findDeep("Enemy_Sprite"));
    EXPECT_TRUE(figure->isVisible());
    EXPECT_TRUE(figure->isFlippedX());
    engine::Node* enemy = board->findDeep("Enemy_Node");
    EXPECT_EQ(textOf(enemy, "Name_Label"), "玩家2");
    EXPECT_EQ(textOf(enemy, "Level_Label"), "Lv58");
    EXPECT_EQ(textOf(enemy, "Power_Label"), "8998");  // the power, also on the level board

    tapOn(board, LazyPlayerList::rowName(3));  // 玩家3: a female of an unknown class
    EXPECT_FALSE(row(board, 2)->findDeep("Select_Sprite")->isVisible());
    EXPECT_TRUE(row(board, 3)->findDeep("Select_Sprite")->isVisible());
    EXPECT_FALSE(figure->isFlippedX());
    EXPECT_EQ(figure->getDisplayFrameName(), *getPlayerImageName(1, 1));
    EXPECT_EQ(frameOf(row(board, 3), "Head_Sprite"), *getHeadImageName(1, 1));
    EXPECT_EQ(frameOf(row(board, 3), "Job_Title"), *getEquipTitleName(1));

    tapOn(board, "Enemy_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(board));
    EXPECT_EQ(server.requestsOf("getPlayerData").back().args, (Json{{"roleId", 103}}));
    engine::test::childOf<PlayerLayer>(board)->removeFromParent();

    // The own figure opens the own sheet and asks for nothing.
    const size_t asked = server.requestsOf("getPlayerData").size();
    tapOn(board, "Player_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(board));
    EXPECT_EQ(server.requestsOf("getPlayerData").size(), asked);
}

TEST_F(RankingBoardTest, TheHubOpensTheLevelBoardAndEachTabANewBoardInItsPlace) {
    enterHub();
    // Another owner's "Ranking_List" listener stays through the boards' comings and goings.
    int heardElsewhere = 0;
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto other =
        dispatcher.addCustomListener("Ranking_List", [&](const auto&) { ++heardElsewhere; });

    ASSERT_TRUE(app.tap("Ranking_Button"));
    app.step();
    auto* first = hubChild<ranking::LevelRankingLayer>();
    ASSERT_TRUE(first);
    tapOn(first, "Power_Button");
    EXPECT_FALSE(hubChild<ranking::LevelRankingLayer>());
    ASSERT_TRUE(hubChild<ranking::PowerRankingLayer>());
    tapOn(hubChild<ranking::PowerRankingLayer>(), "Level_Button");
    EXPECT_FALSE(hubChild<ranking::PowerRankingLayer>());
    ASSERT_TRUE(hubChild<ranking::LevelRankingLayer>());
    EXPECT_EQ(kindsSent(), (std::vector<int>{1, 2, 1}));

    tapOn(hubChild<ranking::LevelRankingLayer>(), "Ranking_Button");
    ASSERT_TRUE(hubChild<ranking::ArenaRankingLayer>());
    tapOn(hubChild<ranking::ArenaRankingLayer>(), "Power_Button");
    ASSERT_TRUE(hubChild<ranking::PowerRankingLayer>());
    tapOn(hubChild<ranking::PowerRankingLayer>(), "Ranking_Button");
    tapOn(hubChild<ranking::ArenaRankingLayer>(), "Level_Button");
    EXPECT_EQ(kindsSent(), (std::vector<int>{1, 2, 1, 3, 2, 3, 1}));

    tapOn(hubChild<ranking::LevelRankingLayer>(), "Back_Button");
    EXPECT_FALSE(hubChild<ranking::LevelRankingLayer>());
    answer(entries(3));
    EXPECT_EQ(heardElsewhere, 1);
    dispatcher.removeListener(other);
}

TEST_F(RankingBoardTest, ALateAnswerOfAnotherBoardGivesWayToTheBoardsOwn) {
    enterHub();
    auto* level = open<ranking::LevelRankingLayer>();
    tapOn(level, "Power_Button");
    auto* power = hubChild<ranking::PowerRankingLayer>();
    ASSERT_TRUE(power);
    // The level answer arrives first and is drawn, then the power board's own.
    answer(entries(12, 0));
    EXPECT_EQ(textOf(power, "Ranking_Label"), "1");
    tapOn(power, LazyPlayerList::rowName(1));
    Json own = entries(3, 2);
    for (auto& e : own) e["name"] = "战力" + e["name"].get<std::string>();
    apply(Json::array({change("gladiators", own)}), Json::array({Json{{"name", "Ranking_List"}}}));
    app.step();
    EXPECT_EQ(rows(power), 3u);
    EXPECT_EQ(power->rowCount(), 3);
    EXPECT_EQ(textOf(row(power, 0), "Name_Label"), "战力玩家0");
    EXPECT_FALSE(row(power, 3));
    EXPECT_FALSE(row(power, 1)->findDeep("Select_Sprite")->isVisible());
    EXPECT_EQ(textOf(power, "Ranking_Label"), "3");
    EXPECT_FLOAT_EQ(list(power)->getInnerContainerSize().height, 530);
}

}  // namespace
}  // namespace mora::test
