// The elite boss ladder and its challenge card on the battle layer, as their opener adds
// them, through real touches and drags: which bosses are open, the start page, paging, the
// tips, the card's drops, buying a challenge through the family dialog, handing the fight to
// the battle layer's queue, and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/render/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "src/Formatted.h"
#include "src/game/boss/BossChallengeTips.h"
#include "src/game/boss/BossEliteLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "tests/client/BattleLayerFixture.h"
#include "tests/client/RichToasts.h"
#include "tests/support/ChildOf.h"

namespace battletest {
namespace {

using engine::test::childOf;
using Strings = std::vector<std::string>;
namespace ui = engine::ui;

// Fixture for an elite screen on the battle layer. openElite() sets screen, which the lookup
// helpers below read, so it has to run before them. Once the screen is closed the pointer is stale
// until the next openElite().
class BossEliteLayerTest : public BattleLayerFixture {
protected:
    BossEliteLayerTest() { open(); }

    // Writes the role's boss id and challenges first, so that the screen is created with them. The
    // 0.2 s outlast the start jump of 0.1 s (kStartJumpSeconds), so offset() reads a page at rest.
    mora::BossEliteLayer* openElite(int bossId, int challenges) {
        apply({change("roleMerge", {{"bossId", bossId}, {"bossChallengeNum", challenges}})});
        auto elite = mora::BossEliteLayer::create();
        layer->addChild(elite.get());
        screen = elite.get();
        app.advance(0.2);
        return screen;
    }
    // Turns a ladder number into the page's tag and the slot on that page. Boss 8 gives 7 / 8 + 1
    // = page 1 and 7 % 8 + 1 = Boss_8; boss 9 gives page 2 and Boss_1.
    engine::Node* boss(int number) const {
        engine::Node* page = scroll()->getInnerContainer()->getChildByTag((number - 1) / 8 + 1);
        return page->findDeep(mora::formatted("Boss_%d", (number - 1) % 8 + 1));
    }
    engine::Node* arrow(int number, const char* kind) const {
        engine::Node* page = scroll()->getInnerContainer()->getChildByTag((number - 1) / 8 + 1);
        return page->findDeep(mora::formatted("Arrow_%s_%d", kind, (number - 1) % 8 + 1));
    }
    bool shows(int number, const char* part) const {
        return boss(number)->findDeep(part)->isVisible();
    }
    std::string textOf(int number, const char* label) const {
        return dynamic_cast<ui::Text*>(boss(number)->findDeep(label))->getString();
    }
    void tapBoss(int number) {
        // A failed ASSERT_TRUE leaves only this helper, not the test that called it, so the test's
        // later checks still run.
        ASSERT_TRUE(app.tapIn(boss(number), "Boss_Button"));
        app.step();
    }
    void tapScreen(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    ui::ScrollView* scroll() const {
        return dynamic_cast<ui::ScrollView*>(screen->findDeep("Boss_ScrollView"));
    }
    float offset() const { return scroll()->getInnerContainerPosition().x; }
    // The inner container moves left as the page number goes up: with a view 800 wide, page 3 lies
    // at -1600.
    float pageOffset(int page) const { return -scroll()->getContentSize().width * (page - 1); }
    // A drag across the middle of the view, in two moves, then the page's scroll.
    void swipe(float dx) {
        app.pressAt(app.centreOf(scroll()));
        app.moveBy(engine::Vec2(dx / 2, 0));
        app.moveBy(engine::Vec2(dx / 2, 0));
        app.release();
        // Longer than the page scroll of 0.7 s (kPageScrollSeconds), so the page has settled
        // before the offset is compared.
        app.advance(0.8);
    }
    std::string number() const {
        return dynamic_cast<ui::Text*>(screen->findDeep("Number_Label"))->getString();
    }
    Strings toasts() const { return mora::test::shownToastTexts(); }
    size_t sent(const std::string& op) const { return server.requestsOf(op).size(); }

    mora::BossEliteLayer* screen = nullptr;
};

// The ladder is open up to bossId + 1, so a boss id of 0 still leaves boss 1 to fight.
TEST_F(BossEliteLayerTest, WithBossIdZeroOnlyBossOneIsOpenOnPageOne) {
    openElite(0, 3);
    EXPECT_EQ(screen->getPage(), 1);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_TRUE(shows(1, "Boss_Normal"));
    EXPECT_FALSE(shows(1, "Boss_Disable"));
    EXPECT_FALSE(shows(1, "Boss_Lock"));
    EXPECT_EQ(textOf(1, "Rank_Label"), "1");
    EXPECT_EQ(textOf(1, "Name_Label"), "赤焰狼王");
    EXPECT_EQ(dynamic_cast<ui::TextBMFont*>(boss(1)->findDeep("Level_Label"))->getString(), "Lv 5");
    EXPECT_EQ(
        dynamic_cast<engine::Sprite*>(boss(1)->findDeep("Boss_Normal"))->getDisplayFrameName(),
        "boss_1_normal.png");
    // Samples of the closed range: the next boss, both sides of the edge between pages 1 and 2,
    // and the last boss.
    for (int n : {2, 8, 9, 24}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(shows(n, "Boss_Normal"));
        EXPECT_TRUE(shows(n, "Boss_Disable"));
        EXPECT_TRUE(shows(n, "Boss_Lock"));
        EXPECT_EQ(
            dynamic_cast<engine::Sprite*>(boss(n)->findDeep("Boss_Disable"))->getDisplayFrameName(),
            mora::formatted("boss_%d_disable.png", n));
    }
    // An arrow carries the number of the boss whose state it shows, so arrow 2 is disabled along
    // with boss 2.
    EXPECT_FALSE(arrow(2, "Normal")->isVisible());
    EXPECT_TRUE(arrow(2, "Disable")->isVisible());

    // Challenges are left here, so the tip comes from the lock alone and names the boss before the
    // tapped one.
    tapBoss(2);
    EXPECT_EQ(toasts(), Strings{"请先战胜第1个Boss"});
    EXPECT_EQ(childOf<mora::BossChallengeTips>(screen), nullptr);
}

// The start page is that of boss bossId + 1. Boss id 7 leads to boss 8, the last slot of page 1,
// and 8 leads to boss 9, the first slot of page 2. Boss id 30 lies past the ladder, so the open
// range ends at 24 and the page at 3.
TEST_F(BossEliteLayerTest, TheScreenOpensOnThePageOfTheNextBoss) {
    struct Case {
        // open is the highest open boss and closed the one after it; a closed of 0 means that no
        // locked boss is left to check.
        int bossId, page, open, closed;
    } cases[] = {{7, 1, 8, 9}, {8, 2, 9, 10}, {15, 2, 16, 17}, {16, 3, 17, 18}, {30, 3, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bossId);
        openElite(c.bossId, 3);
        EXPECT_EQ(screen->getPage(), c.page);
        EXPECT_FLOAT_EQ(offset(), pageOffset(c.page));
        EXPECT_TRUE(shows(c.open, "Boss_Normal"));
        EXPECT_FALSE(shows(c.open, "Boss_Lock"));
        // Leaves out the first boss of a page: 9 % 8 and 17 % 8 are both 1, so the cases for 9 and
        // 17 check no arrow.
        if (c.open % 8 != 1) {
            EXPECT_TRUE(arrow(c.open, "Normal")->isVisible());
        }
        if (c.closed) {
            EXPECT_TRUE(shows(c.closed, "Boss_Lock"));
        }
        // Each case takes its screen away again, so that the next one starts without an older
        // ladder on the layer.
        screen->close();
        app.step();
    }
}

// The distance must be greater than 60, so 60 keeps the page and 61 turns it. Dragging left goes
// to the higher page. The cases at pages 1 and 3 check that the page stays within 1 to 3, and the
// one with 300 that a long drag still turns a single page.
TEST_F(BossEliteLayerTest, ASwipeOfMoreThanSixtyPointsTurnsOnePageWithinTheLadder) {
    struct Case {
        const char* what;
        int bossId;
        float dx;
        int page;
    } cases[] = {
        {"60 to the left on page 1", 0, -60, 1},   {"61 to the left on page 1", 0, -61, 2},
        {"61 to the right on page 1", 0, 61, 1},   {"61 to the right on page 2", 8, 61, 1},
        {"61 to the left on page 3", 16, -61, 3},  {"61 to the right on page 3", 16, 61, 2},
        {"300 to the left on page 1", 0, -300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openElite(c.bossId, 3);
        swipe(c.dx);
        EXPECT_EQ(screen->getPage(), c.page);
        EXPECT_FLOAT_EQ(offset(), pageOffset(c.page));
        // A swipe that starts on a boss is no tap.
        EXPECT_TRUE(toasts().empty());
        EXPECT_EQ(childOf<mora::BossChallengeTips>(screen), nullptr);
        screen->close();
        app.step();
    }
}

// Boss 4 is open with boss id 3, so the tip is due to the missing challenges and not to the lock.
TEST_F(BossEliteLayerTest, AnOpenBossWithoutChallengesShowsTheTipAndNoCard) {
    openElite(3, 0);
    tapBoss(4);
    EXPECT_EQ(toasts(), Strings{"挑战次数不足"});
    EXPECT_EQ(childOf<mora::BossChallengeTips>(screen), nullptr);
}

// Follows one fight all the way: tap, card, a drop's own tips, the challenge button, the battle
// layer's queue and at last the request to the server.
TEST_F(BossEliteLayerTest, TheCardShowsTheDropsInOrderAndTheChallengeGoesToTheQueue) {
    openElite(0, 3);
    tapBoss(1);
    auto* card = childOf<mora::BossChallengeTips>(screen);
    ASSERT_TRUE(card);
    // Boss 1 drops "1020|2:8000,1021|1:3000": names and counts, no chances.
    auto* list = dynamic_cast<ui::ListView*>(card->findDeep("ItemListView"));
    // An entry reads id|count:chance, with commas between entries. Thus 1020|2:8000 becomes a cell
    // with the count 2, and its 8000 is not shown.
    ASSERT_EQ(list->getItems().size(), 2u);
    Strings shown;
    for (const auto& cell : list->getItems()) {
        shown.push_back(dynamic_cast<ui::Text*>(cell->findDeep("Name_Label"))->getString() + " " +
                        dynamic_cast<ui::Text*>(cell->findDeep("Number_Label"))->getString());
        EXPECT_FALSE(cell->findDeep("boss_tips_probability_1")->isVisible());
    }
    EXPECT_EQ(shown, (Strings{"黑铁矿石 2", "天工神石 1"}));

    // The tools tips open as a child of the card. They are closed again before the card's own
    // button is tapped.
    app.touchAt(app.centreOf(list->getItem(1)));
    app.step();
    auto* tools = childOf<mora::ToolsTipsLayer>(card);
    ASSERT_TRUE(tools);
    tools->close();
    app.step();

    // The tap below destroys the screen, so its end is watched through a weak pointer, and neither
    // screen nor card may be used afterwards.
    engine::WeakPtr<mora::BossEliteLayer> alive(screen);
    tapScreen(card, "Chanllenge_Button");
    EXPECT_FALSE(alive.get());
    // With the elite screen gone, the queued fight is read from the handler and from the battle
    // layer's own labels.
    EXPECT_EQ(mora::bossHandler->getFightBossId(), 1);
    EXPECT_EQ(child<ui::Text>("Desc_Label")->getString(), "下一场将挑战:赤焰狼王BOSS Lv5");
    EXPECT_TRUE(child<engine::Sprite>("Tips_Box")->isVisible());

    // The elite fight goes out once, at the next request phase.
    app.advance(3.0);
    EXPECT_EQ(sent("fightBoss"), 1u);
    EXPECT_EQ(server.lastRequest("fightBoss")->args["number"], 1);
}

// Enter sends the request but leaves the dialog standing; it goes away when Buy_Boss_Number
// arrives.
TEST_F(BossEliteLayerTest, BuyingAChallengeKeepsTheDialogUntilTheAnswer) {
    openElite(2, 0);
    EXPECT_EQ(number(), "0");
    tapScreen(screen, "Add_Button");
    auto* dialog = childOf<mora::Family_MessageBox_Layer>(screen);
    ASSERT_TRUE(dialog);
    // The pieces as the dialog draws them: the figures in red.
    Strings shown;
    for (const auto& child : dialog->findDeep("Msg_Panel")->getChildren())
        if (auto* rich = dynamic_cast<ui::RichText*>(child.get()))
            for (const auto& e : rich->getElements())
                shown.push_back(e.color == engine::Color3B(255, 0, 0) ? "red:" + e.text : e.text);
    // Every {n=[..]} piece becomes one red element: 20 is kChallengePrice, 1 the count bought.
    EXPECT_EQ(shown, (Strings{"是否花 ", "red:20", " 元宝购买 ", "red:1", " 次挑战次数"}));
    EXPECT_EQ(
        dynamic_cast<engine::Sprite*>(dialog->findDeep("Title_Sprite"))->getDisplayFrameName(),
        "boss_subtitle_buycount.png");

    tapScreen(dialog, "Enter_Button");
    EXPECT_EQ(sent("buyBossNumber"), 1u);
    EXPECT_EQ(childOf<mora::Family_MessageBox_Layer>(screen), dialog);

    // The store changes before the event is sent, because the handling of the event shows the new
    // number. The label does not follow the store by itself, as the test with the late answer
    // shows.
    apply({change("roleMerge", {{"bossChallengeNum", 1}})});
    dispatcher().dispatchCustom("Buy_Boss_Number");
    app.step();
    EXPECT_EQ(toasts(), Strings{"购买成功"});
    EXPECT_EQ(number(), "1");
    EXPECT_EQ(childOf<mora::Family_MessageBox_Layer>(screen), nullptr);
}

// Boss id 12 opens boss 13, whose five drops include a single one that glows.
TEST_F(BossEliteLayerTest, OnlyTheGoldDropOfACardGlows) {
    openElite(12, 3);
    tapBoss(13);
    auto* card = childOf<mora::BossChallengeTips>(screen);
    ASSERT_TRUE(card);
    auto* list = dynamic_cast<ui::ListView*>(card->findDeep("ItemListView"));
    Strings glowing;
    for (const auto& cell : list->getItems()) {
        auto* icon = dynamic_cast<engine::Sprite*>(cell->findDeep("Item_Sprite"));
        // The glow hangs on the icon sprite as a child, so an icon without children has none.
        if (!icon->getChildren().empty()) glowing.push_back(icon->getDisplayFrameName());
    }
    EXPECT_EQ(list->getItems().size(), 5u);
    EXPECT_EQ(glowing, Strings{"1080.png"});
}

// The answer counts only while the buy dialog stands. After Cancel the same store change and event
// bring no toast, and the label keeps its 0 although the store now holds 1.
TEST_F(BossEliteLayerTest, ALateAnswerAfterTheDialogWasCancelledChangesNothing) {
    openElite(2, 0);
    tapScreen(screen, "Add_Button");
    tapScreen(childOf<mora::Family_MessageBox_Layer>(screen), "Enter_Button");
    tapScreen(childOf<mora::Family_MessageBox_Layer>(screen), "Cancel_Button");
    EXPECT_EQ(childOf<mora::Family_MessageBox_Layer>(screen), nullptr);

    apply({change("roleMerge", {{"bossChallengeNum", 1}})});
    dispatcher().dispatchCustom("Buy_Boss_Number");
    app.step();
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(number(), "0");
}

// The counters stand for other owners of the same events. Were the screen to remove listeners by
// event name and not by its own handles, fights and bought would stay at 0.
TEST_F(BossEliteLayerTest, ClosingTellsTheBadgesAndRemovesOnlyItsOwnListeners) {
    int checks = 0, fights = 0, bought = 0;
    auto* d = &dispatcher();
    auto a = d->addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    auto b = d->addCustomListener("Fight_Boss", [&](const engine::EventCustom&) { ++fights; });
    auto c = d->addCustomListener("Buy_Boss_Number", [&](const engine::EventCustom&) { ++bought; });
    openElite(0, 3);
    engine::WeakPtr<mora::BossEliteLayer> alive(screen);
    tapScreen(screen, "Close_Button");
    app.step();
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(alive.get());

    // Heard by the other owners only: the closed screen hands no fight to the queue.
    mora::bossHandler->setFightBossId(1);
    // A boss id is already set at this point, so a listener left over from the closed screen would
    // have a fight to queue, and the tip box or the request count would show it.
    for (const char* e : {"Fight_Boss", "Buy_Boss_Number", "Remove_Tips"}) d->dispatchCustom(e);
    app.advance(2.0);
    EXPECT_EQ(fights, 1);
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(child<engine::Sprite>("Tips_Box")->isVisible());
    EXPECT_EQ(sent("fightBoss"), 0u);
    // The lambdas hold references to this test's local counters, so they have to go before those
    // do.
    for (auto handle : {a, b, c}) d->removeListener(handle);
}

// Puts a copy of boss.json without its second row in front of the real table. With boss id 5 the
// ladder is open up to boss 6, so boss 2 is closed here only because its row is gone.
TEST_F(BossEliteLayerTest, ABossWithoutARowStaysAsLaidOutClosedAndSilent) {
    auto* files = engine::FileUtils::getInstance();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("mora-boss-rows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "res/config");
    auto rows = nlohmann::json::parse(files->getStringFromFile("res/config/boss.json").value());
    rows.erase(rows.begin() + 1);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the screen reads it.
    std::ofstream(dir / "res/config/boss.json", std::ios::trunc) << rows;
    // Taken before the new path is added, so that the end of the test can put the old list back.
    const auto paths = files->getSearchPaths();
    files->addSearchPath(dir.string() + "/", true);

    openElite(5, 3);
    EXPECT_TRUE(shows(2, "Boss_Lock"));
    EXPECT_FALSE(shows(2, "Boss_Normal"));
    EXPECT_EQ(textOf(2, "Name_Label"), "");
    tapBoss(2);
    // Not even the tip for a closed boss appears, unlike a locked boss that has a row.
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(childOf<mora::BossChallengeTips>(screen), nullptr);
    // Its neighbours are as the table says.
    EXPECT_EQ(textOf(3, "Name_Label"), "幽冥蛇母");
    files->setSearchPaths(paths);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace battletest
