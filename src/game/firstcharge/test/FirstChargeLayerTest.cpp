// The first-charge reward: its buttons by the two flags, its two cells and their cards, the
// claim's answer, and the way to the recharge screen.
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/test/ChargeFixture.h"
#include "src/game/firstcharge/FirstChargeLayer.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::FirstChargeLayer;
using mora::test::Json;

// Opens the screen on the hub under chosen flags, so that each test differs only in the role it
// enters with.
class FirstChargeLayerTest : public mora::test::ChargeFixture {
protected:
    FirstChargeLayer* openFirst(bool charge, bool first) {
        // The flags have to be in the role before create() runs, because the buttons take their
        // visibility from it during the build and not later.
        enterWith({{"chargeDouble", charge ? 1 : 0}, {"chargeFirst", first ? 1 : 0}});
        // The hub's own button shows while either flag is on; the screen is what matters here.
        hub->addChild(FirstChargeLayer::create());
        app.step();
        return hubChild<FirstChargeLayer>();
    }
    engine::ui::ListView* list(FirstChargeLayer* screen) const {
        // The cast gives null when the node found is not a list view, so callers depend on the
        // layout keeping that type.
        return dynamic_cast<engine::ui::ListView*>(screen->findDeep("Contents_ListView"));
    }
};

TEST_F(FirstChargeLayerTest, TheFlagsReadAtOpeningPickTheButtons) {
    // All four combinations, which shows that each button follows its own flag and that neither
    // hides the other: with both flags on both buttons show, with both off neither does.
    struct Case {
        bool charge, first, chargeShown, getShown;
    } cases[] = {{true, false, true, false},
                 {false, true, false, true},
                 {false, false, false, false},
                 {true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charge << c.first);
        FirstChargeLayer* screen = openFirst(c.charge, c.first);
        // Stops the test here on a null screen, as the lines below dereference it.
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->findDeep("Charge_Button")->isVisible(), c.chargeShown);
        EXPECT_EQ(screen->findDeep("Get_Button")->isVisible(), c.getShown);
        // Not read again while open.
        apply(Json::array({change("roleMerge", {{"chargeDouble", 0}, {"chargeFirst", 0}})}));
        app.step();
        // This check has force in the cases that opened with chargeDouble at 1: the role now says
        // 0 and the button must still be visible. In the others the button was hidden from the
        // start.
        EXPECT_EQ(screen->findDeep("Charge_Button")->isVisible(), c.chargeShown);
        ASSERT_TRUE(app.tapIn(screen, "Back_Button"));
        app.step();
        EXPECT_FALSE(hubChild<FirstChargeLayer>());
        hub = nullptr;
    }
}

TEST_F(FirstChargeLayerTest, TwoCellsSeventyFourInWhoseTapsOpenTheirCardsOverTheScreen) {
    FirstChargeLayer* screen = openFirst(true, false);
    engine::ui::ListView* cells = list(screen);
    ASSERT_EQ(cells->getItems().size(), 2u);
    // Two cells of 86 leave 320 - 172 = 148 free, and half of that stands before the first cell.
    EXPECT_FLOAT_EQ(cells->getLeadingMargin(), 74);
    EXPECT_EQ(cells->getItems()[0]->findDeep("Item_Sprite")->getName(), "Item_Sprite");
    EXPECT_TRUE(cells->getItems()[1]->findDeep("Soul_Sprite"));

    app.touchAt(engine::test::TestApp::centreOf(cells->getItems()[0].get()));
    app.step();
    // The card is looked up on the node that holds the list, not on the screen layer itself, since
    // that is where a tapped cell puts it.
    auto* artifact = engine::test::childOf<mora::ArtifactTipsLayer>(
        screen->findDeep("Contents_ListView")->getParent());
    ASSERT_TRUE(artifact);
    // The cards open over the list, so the first one is taken away before the second cell is
    // tapped.
    artifact->removeFromParent();
    app.step();
    app.touchAt(engine::test::TestApp::centreOf(cells->getItems()[1].get()));
    app.step();
    EXPECT_TRUE(engine::test::childOf<mora::SoulTipsLayer>(
        screen->findDeep("Contents_ListView")->getParent()));

    // Direct calls reach the counts the two-entry reward cannot: a single centred cell, and three
    // cells, where the fixed 10 replaces the (320 - 258) / 2 = 31 of the formula.
    EXPECT_FLOAT_EQ(FirstChargeLayer::leadingMargin(1), 117);
    EXPECT_FLOAT_EQ(FirstChargeLayer::leadingMargin(3), 10);
}

TEST_F(FirstChargeLayerTest, EveryTapClaimsAndTheAnswerLeavesTheItemsOnTheHub) {
    FirstChargeLayer* screen = openFirst(false, true);
    // Nothing holds a second tap back: the button stays in place after the first and each tap
    // sends its own request.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(app.tapIn(screen, "Get_Button"));
        app.step();
    }
    EXPECT_EQ(server.requestsOf("getFirstCharge").size(), 2u);
    // This award has no count after its id, so the attempt to show it fails and the screen stays;
    // the full string that follows proves that the listener is still at work.
    itemsArrive("2#1");
    EXPECT_TRUE(hubChild<FirstChargeLayer>()) << "too short to close it";
    itemsArrive("2#101|1,5#833|1");
    EXPECT_FALSE(hubChild<FirstChargeLayer>());
    EXPECT_TRUE(hubChild<mora::ToolsGetLayer>());
    // The listener captures the screen by pointer, so it has to go with the screen; one left
    // behind would run onGetItem() on a destroyed object at the next award.
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher().customListenerCount("Get_Item"),
              0u);
}

TEST_F(FirstChargeLayerTest, TheRechargeButtonHandsOverToTheRechargeScreen) {
    FirstChargeLayer* screen = openFirst(true, false);
    ASSERT_TRUE(app.tapIn(screen, "Charge_Button"));
    app.step();
    // One tap has to do both: remove this screen and leave the recharge screen as a child of the
    // same hub.
    EXPECT_FALSE(hubChild<FirstChargeLayer>());
    EXPECT_TRUE(hubChild<mora::ChargeLayer>());
}

}  // namespace
