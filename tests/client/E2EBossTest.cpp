// The elite bosses against the local service over loopback: a strong warrior opens the elite
// ladder on the hub's battle layer, buys a challenge through the family dialog, opens boss
// 1's card and challenges it; the fight goes out at the battle layer's next request phase,
// its record replays, a challenge is spent and what it dropped is in the tools bag.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/boss/BossChallengeTips.h"
#include "src/game/boss/BossEliteLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;

constexpr double kWallLimit = 60;

class E2EBoss : public entry_test::LocalServiceFixture {
protected:
    E2EBoss() : LocalServiceFixture(17, {"Start_Battle", "Buy_Boss_Number"}, kWallLimit) {}
};

TEST_F(E2EBoss, ABoughtChallengeIsSpentOnBossOneAndItsDropsReachTheBag) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("bossplayer", "屠魔者"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            record["gem"] = 100;
            // Strong enough to beat boss 1 whatever the draws, as the service's own tests make it.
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
    mora::BattleLayer* battle = scene->battleLayer.get();
    ASSERT_TRUE(battle);
    scene->showBattleLayer(0);
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 1; }));

    // The battle layer opens the ladder as the elite screen's opener.
    auto elite = mora::BossEliteLayer::create();
    battle->addChild(elite.get());
    app.step();
    auto* number = dynamic_cast<engine::ui::Text*>(elite->findDeep("Number_Label"));
    const int challenges = role->getBossChallengeNum();
    const int gems = role->getGem();
    EXPECT_EQ(number->getString(), std::to_string(challenges));

    tapIn(elite.get(), "Add_Button");
    auto* dialog = childOf<mora::Family_MessageBox_Layer>(elite.get());
    ASSERT_TRUE(dialog);
    tapIn(dialog, "Enter_Button");
    ASSERT_TRUE(waitFor([&] { return heard("Buy_Boss_Number"); })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(toastShown("购买成功"));
    EXPECT_EQ(role->getBossChallengeNum(), challenges + 1);
    EXPECT_EQ(role->getGem(), gems - 20);
    EXPECT_EQ(number->getString(), std::to_string(challenges + 1));
    EXPECT_EQ(childOf<mora::Family_MessageBox_Layer>(elite.get()), nullptr);

    tapIn(elite->findDeep("Boss_1"), "Boss_Button");
    auto* card = childOf<mora::BossChallengeTips>(elite.get());
    ASSERT_TRUE(card);
    std::map<int, int> before;
    for (int id : {1020, 1021})
        before[id] = mora::GlobalData::getInstance()->getToolsItemCountForId(id);
    tapIn(card, "Chanllenge_Button");
    EXPECT_EQ(elite->getParent(), nullptr);

    const size_t fights = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return role->getBossChallengeNum() == challenges; }))
        << errors.size();
    ASSERT_GT(times("Start_Battle"), fights);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(store->getBattleRoleName(1), "赤焰狼王");
    EXPECT_EQ(store->getBattleResultWinTeam(), 0);
    EXPECT_EQ(role->getBossId(), 1);
    // Whatever the boss dropped is in the bag.
    std::map<int, int> dropped;
    for (int i = 0; i < store->getBattleResultItemListCount(); ++i) {
        mora::ToolsItem* item = store->getFallToolsItem(i);
        ASSERT_TRUE(item);
        dropped[item->getToolsId()] += item->getQuantity();
    }
    for (const auto& [id, count] : dropped)
        EXPECT_EQ(mora::GlobalData::getInstance()->getToolsItemCountForId(id), before[id] + count)
            << id;
    EXPECT_FALSE(dropped.empty());
}

}  // namespace
