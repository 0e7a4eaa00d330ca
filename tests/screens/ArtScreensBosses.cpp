// Screenshots of the elite bosses over the hub's battle layer: the ladder on its first and
// second page, a boss's challenge card with its drops, and the purchase of a challenge.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "src/Formatted.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/boss/BossChallengeTips.h"
#include "src/game/boss/BossEliteLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/ChildOf.h"

namespace mora::test {
namespace {

using engine::test::childOf;

class BossShots : public artshots::Bench<HubFixture> {
protected:
    BossShots() {
        enter(artshots::withFields(baseRole(), {{"level", 36}, {"gem", 880}}), 1);
        build();
        EXPECT_TRUE(app.tap("Battle_Button"));
        app.step();
    }
    // The ladder as its opener adds it, after the next boss and the challenges left are known.
    BossEliteLayer* openElite(int bossId, int challenges) {
        apply(Json::array(
            {change("roleMerge", {{"bossId", bossId}, {"bossChallengeNum", challenges}})}));
        auto elite = BossEliteLayer::create();
        hub->getBattleLayer()->addChild(elite.get());
        app.advance(0.2);
        return elite.get();
    }
    void tapBoss(BossEliteLayer* elite, int number) {
        auto* scroll = elite->findDeep<engine::ui::ScrollView>("Boss_ScrollView");
        ASSERT_TRUE(scroll);
        engine::Node* page = scroll->getInnerContainer()->getChildByTag((number - 1) / 8 + 1);
        ASSERT_TRUE(page);
        ASSERT_TRUE(
            app.tapIn(page->findDeep(formatted("Boss_%d", (number - 1) % 8 + 1)), "Boss_Button"));
        app.step();
    }
};

TEST_F(BossShots, LadderOnBothPagesAndTheCard) {
    BossEliteLayer* elite = openElite(5, 3);
    shot("140-boss-ladder");
    tapBoss(elite, 6);
    auto* card = childOf<BossChallengeTips>(elite);
    ASSERT_TRUE(card);
    shot("141-boss-challenge-card");
    auto* drops = card->findDeep<engine::ui::ListView>("ItemListView");
    ASSERT_TRUE(drops && !drops->getItems().empty());
    app.touchAt(engine::test::TestApp::centreOf(drops->getItem(0)));
    app.step();
    ASSERT_TRUE(childOf<ToolsTipsLayer>(card));
    shot("144-boss-drop-card");
    childOf<ToolsTipsLayer>(card)->removeFromParent();
    elite->removeFromParent();
    openElite(11, 2);
    shot("142-boss-ladder-page-2");
}

TEST_F(BossShots, BuyingAChallenge) {
    BossEliteLayer* elite = openElite(2, 0);
    ASSERT_TRUE(app.tapIn(elite, "Add_Button"));
    app.step();
    ASSERT_TRUE(childOf<Family_MessageBox_Layer>(elite));
    shot("143-boss-buy-challenge");
}

}  // namespace
}  // namespace mora::test
