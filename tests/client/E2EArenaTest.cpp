// The arena against the local service over loopback: from the hub a strong level-20 warrior
// opens the arena, looks at an opponent's role and soul sheets, challenges it; the fight goes
// out at the battle layer's next request phase and replays; then the new rank shows in a
// reopened arena and in the ranking screen, and the 黑铁矿石 won is in the tools bag.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/arena/ArenaRankingLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/arena/PlayerSoulLayer.h"
#include "src/game/battle/BattleLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;

constexpr double kWallLimit = 90;
constexpr int kStrengthenStone = 1020;

class E2EArena : public entry_test::LocalServiceFixture {
protected:
    E2EArena()
        : LocalServiceFixture(23, {"Start_Battle", "Arena_List", "Player_Data", "Ranking_List"},
                              kWallLimit) {}
};

TEST_F(E2EArena, AWonChallengeTakesTheOpponentsRankAndPaysItsStones) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("arenaplayer", "擂台客"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            record["level"] = 20;
            // Strong enough to beat any gladiator whatever the draws.
            record["hp"] = 1000000;
            record["pAttack_min"] = 100000;
            record["pAttack_max"] = 100000;
            record["accuracy"] = 1000;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::MainScene* scene = hub();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    mora::RoleData* role = store->getRoleData();
    scene->showBattleLayer(0);
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 1; }));
    // A new server's ladder: ten gladiators, then the player.
    const int ownRank = role->getArenaRanking();
    EXPECT_EQ(ownRank, 11);
    const int challenges = role->getChallengeNumber();
    const int stones = mora::GlobalData::getInstance()->getToolsItemCountForId(kStrengthenStone);

    // The hub's buttons lie under the battle layer while it shows; it keeps fighting hidden.
    scene->battleLayer->setVisible(false);
    tapIn(scene, "Arena_Button");
    auto* arena = childOf<mora::ArenaLayer>(scene);
    ASSERT_TRUE(arena);
    ASSERT_TRUE(waitFor([&] { return heard("Arena_List"); })) << errorList();
    app.step();
    ASSERT_GE(store->getGladiatorCount(), 1);
    EXPECT_EQ(textOf(arena, "Ranking_Label"), "11");
    tapIn(arena, mora::LazyPlayerList::rowName(0));
    const mora::GladiatorData* target = store->getGladiatorData(0);
    ASSERT_TRUE(target);
    const int targetRank = target->getRanking();
    const std::string targetName = target->getName();
    EXPECT_LT(targetRank, ownRank);
    EXPECT_EQ(arena->ranking, targetRank);

    // The opponent's sheets.
    tapIn(arena, "Enemy_Button");
    auto* sheet = childOf<mora::PlayerLayer>(arena);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return heard("Player_Data"); })) << errorList();
    app.step();
    EXPECT_EQ(textOf(sheet, "Name_Label"), targetName);
    tapIn(sheet, "Soul_Button");
    auto* souls = childOf<mora::PlayerSoulLayer>(arena);
    ASSERT_TRUE(souls);
    EXPECT_EQ(textOf(souls, "Name_Label"), targetName);
    tapIn(souls, "Back_Button");
    EXPECT_FALSE(childOf<mora::PlayerSoulLayer>(arena));

    // The challenge: the screen closes, the battle layer fights it at its next request.
    const size_t fights = times("Start_Battle");
    tapIn(arena, "Challenge_Button");
    EXPECT_FALSE(childOf<mora::ArenaLayer>(scene));
    ASSERT_TRUE(waitFor([&] { return role->getArenaRanking() == targetRank; })) << errorList();
    EXPECT_GT(times("Start_Battle"), fights);
    EXPECT_TRUE(errors.empty()) << errorList();
    EXPECT_EQ(store->getBattleResultWinTeam(), 0);
    EXPECT_EQ(role->getChallengeNumber(), challenges - 1);
    // The fight is waited out: the battle layer asks for its next ordinary fight.
    const size_t arenaFight = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > arenaFight; })) << errorList();

    const int won = mora::ArenaLayer::getChallengeReward(targetRank);
    EXPECT_GT(won, 0);
    EXPECT_EQ(mora::GlobalData::getInstance()->getToolsItemCountForId(kStrengthenStone),
              stones + won);

    // The new rank in a reopened arena and on the ranking screen.
    scene->battleLayer->setVisible(false);
    tapIn(scene, "Arena_Button");
    arena = childOf<mora::ArenaLayer>(scene);
    ASSERT_TRUE(arena);
    EXPECT_EQ(textOf(arena, "Ranking_Label"), std::to_string(targetRank));
    const size_t lists = times("Ranking_List");
    tapIn(arena, "Ranking_Button");
    auto* ranking = childOf<mora::ArenaRankingLayer>(scene);
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(waitFor([&] { return times("Ranking_List") > lists; })) << errorList();
    app.step();
    EXPECT_EQ(textOf(ranking->findDeep("Panel_Player"), "Ranking_Label"),
              std::to_string(targetRank));
    engine::Node* ownRow = ranking->findDeep(mora::LazyPlayerList::rowName(targetRank - 1));
    ASSERT_TRUE(ownRow);
    EXPECT_EQ(textOf(ownRow, "Name_Label"), "擂台客");
}

}  // namespace
