// The ranking boards against the local service over loopback: two players, one higher in
// level and the other in power, on a new server; from the hub the first opens the level
// board, finds both in order with its own place, looks at the other's sheet, then switches
// to the power board and the arena board.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/ranking/ArenaRankingLayer.h"
#include "src/game/ranking/LevelRankingLayer.h"
#include "src/game/ranking/PowerRankingLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using nlohmann::json;

constexpr double kWallLimit = 30;

class E2ERanking : public entry_test::LocalServiceFixture {
protected:
    E2ERanking() : LocalServiceFixture(31, {"Ranking_List", "Player_Data"}, kWallLimit) {}

    static std::string rowName(engine::Node* board, int i) {
        return textOf(board->findDeep(mora::LazyPlayerList::rowName(i)), "Name_Label");
    }
    // Taps a tab of the open board and waits for the answer of the board it opens.
    template <class Board>
    Board* switchTo(engine::Node* from, const std::string& tab) {
        const size_t lists = times("Ranking_List");
        tapIn(from, tab);
        auto* board = childOf<Board>(hub());
        EXPECT_TRUE(board) << tab;
        EXPECT_TRUE(waitFor([&] { return times("Ranking_List") > lists; })) << errorList();
        app.step();
        return board;
    }
};

TEST_F(E2ERanking, TwoPlayersFindEachOtherOnTheLevelPowerAndArenaBoards) {
    ASSERT_TRUE(started);
    int64_t strong = 0, high = 0;
    {
        entry_test::WirePlayer makerA, makerB;
        const uint16_t login = service->loginPort(), game = service->gamePorts().front();
        strong = makerA.newCharacter(login, game, "rankstrong", "力大甲", "01", "M");
        high = makerB.newCharacter(login, game, "rankhigh", "等高乙", "02", "F");
    }
    ASSERT_GT(strong, 0);
    ASSERT_GT(high, 0);
    // What play would have left: one ahead in level, the other in power.
    ASSERT_NO_FATAL_FAILURE(
        rewriteRoles({strong, high}, [&](mserver::RoleRow& row, json& record, json&) {
            const bool isStrong = row.roleId == strong;
            row.level = isStrong ? 30 : 45;
            row.power = isStrong ? 90000 : 20000;
            record["level"] = row.level;
            record["power"] = row.power;
        }));
    ASSERT_NO_FATAL_FAILURE(playAs("rankstrong"));
    mora::MainScene* scene = hub();
    if (mora::BattleLayer* battle = scene->getBattleLayer()) battle->setVisible(false);
    const int ownArena = mora::GlobalData::getInstance()->getRoleData()->getArenaRanking();
    // A new server's ladder: ten gladiators, then the players in the order they came.
    EXPECT_EQ(ownArena, 11);

    tapIn(scene, "Ranking_Button");
    auto* level = childOf<mora::ranking::LevelRankingLayer>(scene);
    ASSERT_TRUE(level);
    ASSERT_TRUE(waitFor([&] { return heard("Ranking_List"); })) << errorList();
    app.step();
    // Players only, by level.
    EXPECT_EQ(level->rowCount(), 2);
    EXPECT_EQ(rowName(level, 0), "等高乙");
    EXPECT_EQ(rowName(level, 1), "力大甲");
    EXPECT_EQ(textOf(level, "Ranking_Label"), "2");

    tapIn(level, mora::LazyPlayerList::rowName(0));
    tapIn(level, "Enemy_Button");
    auto* sheet = childOf<mora::PlayerLayer>(level);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return heard("Player_Data"); })) << errorList();
    app.step();
    EXPECT_EQ(textOf(sheet, "Name_Label"), "等高乙");
    tapIn(sheet, "Back_Button");
    EXPECT_FALSE(childOf<mora::PlayerLayer>(level));

    auto* power = switchTo<mora::ranking::PowerRankingLayer>(level, "Power_Button");
    ASSERT_TRUE(power);
    EXPECT_FALSE(childOf<mora::ranking::LevelRankingLayer>(scene));
    EXPECT_EQ(power->rowCount(), 2);
    EXPECT_EQ(rowName(power, 0), "力大甲");
    EXPECT_EQ(textOf(power, "Ranking_Label"), "1");

    auto* arena = switchTo<mora::ranking::ArenaRankingLayer>(power, "Ranking_Button");
    ASSERT_TRUE(arena);
    EXPECT_EQ(textOf(arena->findDeep("Panel_Player"), "Ranking_Label"), std::to_string(ownArena));
    // The gladiators lead the arena ladder: ten rows first of the twelve.
    EXPECT_EQ(mora::GlobalData::getInstance()->getGladiatorCount(), 12);
    EXPECT_EQ(arena->rowCount(), 10);
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace
