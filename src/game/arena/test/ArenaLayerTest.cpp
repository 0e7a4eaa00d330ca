// The arena challenge screen from the hub through real touches: the own panel, the opponent
// rows with their rewards, choosing, the refresh that keeps the target, the challenge handed
// to the hub, the purchase box, and the ways out.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/arena/ArenaRankingLayer.h"
#include "src/game/arena/ArenaShowLayer.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace mora::test {
namespace {

using Strings = std::vector<std::string>;

// The power is derived from the rank, so a row's text shows which entry it was drawn from: rank 6
// gives 906.
Json gladiator(int rank, int roleId, const std::string& name, int sex = 0, int level = 30) {
    return {{"ranking", rank}, {"roleId", roleId}, {"name", name},        {"level", level},
            {"occupation", 2}, {"sex", sex},       {"power", 900 + rank}, {"exp", 0}};
}

// Each test goes through the hub: open() enters with a role and taps the arena button, offer()
// plays the service's answer, and tapOn() touches a button by name. app.step() after each lets the
// effects happen before they are checked.
class ArenaLayerTest : public HubFixture {
protected:
    ArenaLayer* open(const Json& extra = Json::object()) {
        Json role = baseRole();
        role["challengeNumber"] = 3;
        role["challengeBuy"] = 2;
        role["arenaRanking"] = 1000;
        // Applied last, so a test can override the defaults above, such as the count of 3
        // challenges.
        for (const auto& [key, value] : extra.items()) role[key] = value;
        enter(role);
        build();
        app.step();
        EXPECT_TRUE(app.tapIn(hub.get(), "Arena_Button"));
        app.step();
        return arena();
    }
    // Looked up anew at each call, so it is null once the screen has closed.
    ArenaLayer* arena() const { return hubChild<ArenaLayer>(); }
    // The list and its event arrive in one answer, as the screen redraws from the store when the
    // event comes.
    void offer(const std::vector<Json>& rows) {
        apply(Json::array({change("gladiators", Json(rows))}),
              Json::array({Json{{"name", "Arena_List"}}}));
        app.step();
    }
    void tapOn(engine::Node* on, const std::string& name) {
        EXPECT_TRUE(app.tapIn(on, name)) << name;
        app.step();
    }
    static std::string textOf(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    // Searched for by name each time, because a refresh replaces the row nodes and an old pointer
    // would not survive it.
    engine::Node* row(int i) const { return arena()->findDeep(LazyPlayerList::rowName(i)); }
    bool marked(int i) const { return row(i)->findDeep("Select_Sprite")->isVisible(); }
    // Joins the pieces of each line, so the expected strings are plain text without the colour
    // markup.
    static Strings dialogLines(engine::Node* screen) {
        Strings out;
        auto* dialog = engine::test::childOf<TipsBoxLayer>(screen);
        EXPECT_TRUE(dialog);
        if (!dialog) return out;
        for (const auto& line : dialog->findDeep("Msg_Panel")->getChildren()) {
            std::string text;
            for (const auto& e : dynamic_cast<engine::ui::RichText*>(line.get())->getElements())
                text += e.text;
            out.push_back(text);
        }
        return out;
    }
};

// Covers both sides of the rank label's limit and the reward bands, including a role with no rank.
TEST_F(ArenaLayerTest, TheOwnPanelShowsTheRankItsRewardAndTheChallengesLeft) {
    // Label and reward change at different ranks: 2999 and 3000 bring the same reward, yet only
    // 3000 is shown as ">3000". At 30001 the reward is gone too.
    struct Case {
        int rank;
        const char* label;
        const char* reward;
    } cases[] = {
        {1, "1", "元宝X300  天工神石X100  引魂丹X300"},
        {1000, "1000", "元宝X100  天工神石X30  引魂丹X100"},
        {2999, "2999", "元宝X100  天工神石X30  引魂丹X100"},
        {3000, ">3000", "元宝X100  天工神石X30  引魂丹X100"},
        {30001, ">3000", "元宝X0  天工神石X0  引魂丹X0"},
        // Unranked: the last band, zeros.
        {0, ">3000", "元宝X0  天工神石X0  引魂丹X0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        // Sex 1 is what makes the own figure mirrored, as checked below.
        ArenaLayer* screen = open({{"arenaRanking", c.rank}, {"sex", 1}});
        ASSERT_TRUE(screen);
        EXPECT_EQ(textOf(screen, "Ranking_Label"), c.label);
        EXPECT_EQ(textOf(screen, "Gem_Label"), c.reward);
        EXPECT_EQ(textOf(screen, "Times_Label"), "3");
        auto* figure = dynamic_cast<engine::Sprite*>(screen->findDeep("Player_Sprite"));
        EXPECT_TRUE(figure->isVisible());
        EXPECT_TRUE(figure->isFlippedX());
        EXPECT_EQ(textOf(screen->findDeep("Player_Node"), "Level_Label"), "Lv20");
        // One request per opening; the clearing at the end of the loop keeps the earlier cases out
        // of this count.
        EXPECT_EQ(server.requestsOf("getArenaList").size(), 1u);
        // Closed by hand, so that the next case finds no screen of the former one.
        screen->remove();
        server.clearRequests();
        app.step();
    }
}

// The reward must follow the opponent's rank, not the own rank of 1000, which is the same for all
// three rows.
TEST_F(ArenaLayerTest, RowsShowEachOpponentWithTheRewardForBeatingIt) {
    ArenaLayer* screen = open();
    // Ranks from three different bands, the last one bringing nothing.
    offer({gladiator(1, 11, "甲"), gladiator(6, 12, "乙"), gladiator(30001, 13, "丙")});
    EXPECT_EQ(textOf(row(0), "Reward_Label"), "+25黑铁矿石");
    EXPECT_EQ(textOf(row(1), "Reward_Label"), "+18黑铁矿石");
    EXPECT_EQ(textOf(row(2), "Reward_Label"), "+0黑铁矿石");
    EXPECT_EQ(textOf(row(1), "Ranking_Label"), "6");
    EXPECT_EQ(textOf(row(1), "Name_Label"), "乙");
    EXPECT_EQ(textOf(row(1), "Power_Label"), "906");
    // One row every 106, from the top of the panel.
    EXPECT_FLOAT_EQ(row(0)->getPositionY() - row(1)->getPositionY(), 106);
    EXPECT_FLOAT_EQ(row(1)->getPositionY() - row(2)->getPositionY(), 106);
    // An arriving list chooses nobody: no mark, and the prompt is still there.
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(screen->findDeep("Select_Title")->isVisible());
}

// Mark and target are kept apart: the mark follows the row index, the target follows the player
// chosen.
TEST_F(ArenaLayerTest, ARefreshMarksTheSameRowAndKeepsTheTarget) {
    ArenaLayer* screen = open();
    offer({gladiator(3, 11, "甲"), gladiator(5, 12, "乙", 1)});
    tapOn(screen, LazyPlayerList::rowName(1));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(screen->ranking, 5);
    EXPECT_FALSE(screen->findDeep("Select_Title")->isVisible());
    // Belongs to the challenge button, not to a row, so this pointer stays valid through the
    // refresh below.
    engine::Node* enemy = screen->findDeep("Enemy_Node");
    EXPECT_EQ(textOf(enemy, "Name_Label"), "乙");
    // The chosen entry has sex 1, and opponents are mirrored for sex 0, the reverse of the own
    // figure.
    EXPECT_FALSE(dynamic_cast<engine::Sprite*>(screen->findDeep("Enemy_Sprite"))->isFlippedX());
    // A second choice must take the mark off the first row.
    tapOn(screen, LazyPlayerList::rowName(0));
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    // Row 1 is chosen again, so that the mark kept after the refresh is not simply on the first
    // row.
    tapOn(screen, LazyPlayerList::rowName(1));

    // A new list: row 1 now holds someone else, yet the target and its panel stay.
    apply(Json::array({change("roleMerge", {{"challengeNumber", 2}})}));
    offer({gladiator(2, 21, "丁"), gladiator(4, 22, "戊")});
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    // Row 1 now holds rank 4, so a 5 here proves that the target was not read from the new list.
    EXPECT_EQ(screen->ranking, 5);
    EXPECT_EQ(screen->rankerName, "乙");
    EXPECT_EQ(textOf(enemy, "Name_Label"), "乙");
    // The count, unlike the target, does follow the record.
    EXPECT_EQ(textOf(screen, "Times_Label"), "2");

    // The challenge goes to the hub and the screen closes at once.
    int badges = 0;
    // The listener writes to a local variable, so it has to be removed before the test ends.
    auto listener = engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Check_New_Tip", [&](const auto&) { ++badges; });
    tapOn(screen, "Challenge_Button");
    EXPECT_FALSE(arena());
    // Leaving for a battle is not the Back button and sends no "Check_New_Tip".
    EXPECT_EQ(badges, 0);
    EXPECT_TRUE(hub->battleLayer->isVisible());
    // The battle layer is up, but the challenge itself has not been sent at this point.
    EXPECT_TRUE(server.requestsOf("setArenaBattle").empty());
    engine::Director::getInstance()->getEventDispatcher().removeListener(listener);
}

// Tests the two conditions one at a time: first a target without challenges, then a challenge
// without a target.
TEST_F(ArenaLayerTest, AChallengeWithoutChallengesOrTargetStays) {
    ArenaLayer* screen = open({{"challengeNumber", 0}});
    offer({gladiator(3, 11, "甲")});
    // With an opponent chosen, only the count of 0 can stop the challenge.
    tapOn(screen, LazyPlayerList::rowName(0));
    tapOn(screen, "Challenge_Button");
    EXPECT_EQ(arena(), screen);
    EXPECT_EQ(toasts(), Strings{"挑战次数已用完"});

    apply(Json::array({change("roleMerge", {{"challengeNumber", 1}})}));
    tapOn(screen, "Change_Button");
    ArenaLayer* fresh = arena();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, screen);
    // One request from each of the two screens, as the new one asks for its own list.
    EXPECT_EQ(server.requestsOf("getArenaList").size(), 2u);
    EXPECT_FALSE(fresh->selectTag);
    // One challenge is left but nobody is chosen, so battle() returns at the rank of 0 and the
    // screen stays.
    tapOn(fresh, "Challenge_Button");
    EXPECT_EQ(arena(), fresh);
}

// The text depends on the purchases and the VIP level, the request does not: confirming sends it
// even at the limit.
TEST_F(ArenaLayerTest, ThePurchaseBoxAlwaysSendsOnConfirm) {
    // The cases are purchases left, none left with a higher VIP level to reach, and none left at
    // the top level.
    struct Case {
        int buy;
        int vip;
        Strings lines;
    } cases[] = {
        {2, 3, {"是否花20元宝购买1次挑战?", "当前Vip3还可购买2次"}},
        {0, 3, {"已达购买上限,升级Vip可提升上限"}},
        {0, 10, {"已达购买上限"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vip);
        ArenaLayer* screen = open({{"challengeBuy", c.buy}, {"vip", c.vip}});
        tapOn(screen, "BuyChallenge_Button");
        EXPECT_EQ(dialogLines(screen), c.lines);
        tapOn(engine::test::childOf<TipsBoxLayer>(screen), "Enter_Button");
        EXPECT_EQ(server.requestsOf("buyArenaChallenge").size(), 1u);
        tapOn(screen, "BuyChallenge_Button");
        tapOn(engine::test::childOf<TipsBoxLayer>(screen), "Cancel_Button");
        // Still the one request from the confirmation, so cancelling added none.
        EXPECT_EQ(server.requestsOf("buyArenaChallenge").size(), 1u);
        screen->remove();
        server.clearRequests();
        app.step();
    }
}

// Goes through the pop-ups first, as they leave the screen in place, then through the buttons that
// replace or close it.
TEST_F(ArenaLayerTest, TheWaysOutAndThePopUps) {
    ArenaLayer* screen = open();
    offer({gladiator(3, 11, "甲")});
    tapOn(screen, "Help_Button");
    EXPECT_TRUE(engine::test::childOf<HelpLayer>(screen));
    engine::test::childOf<HelpLayer>(screen)->removeFromParent();
    tapOn(screen, "ArenaShow_Button");
    auto* award = engine::test::childOf<ArenaShowLayer>(screen);
    ASSERT_TRUE(award);
    tapOn(award, "Close_Button");
    EXPECT_FALSE(engine::test::childOf<ArenaShowLayer>(screen));

    tapOn(screen, "Player_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(screen));
    // The own sheet fills from the store and needs no request.
    EXPECT_TRUE(server.requestsOf("getPlayerData").empty());
    engine::test::childOf<PlayerLayer>(screen)->close();
    tapOn(screen, LazyPlayerList::rowName(0));
    tapOn(screen, "Enemy_Button");
    ASSERT_EQ(server.requestsOf("getPlayerData").size(), 1u);
    // The argument is the role id 11 of the entry, not its row index 0.
    EXPECT_EQ(server.requestsOf("getPlayerData")[0].args, (Json{{"roleId", 11}}));
    engine::test::childOf<PlayerLayer>(screen)->close();
    app.step();

    tapOn(screen, "Ranking_Button");
    EXPECT_FALSE(arena());
    EXPECT_TRUE(hubChild<ArenaRankingLayer>());
    // The kind is the ranking screen's kArenaBoard.
    EXPECT_EQ(server.requestsOf("getRankingList")[0].args, (Json{{"kind", 3}}));

    // Back from the arena: the hub recomputes its badges.
    tapOn(hubChild<ArenaRankingLayer>(), "Arena_Button");
    // The counting starts only now, so the 1 below belongs to the Back tap alone and not to the
    // earlier changes of screen.
    int badges = 0;
    auto listener = engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Check_New_Tip", [&](const auto&) { ++badges; });
    tapOn(arena(), "Back_Button");
    EXPECT_FALSE(arena());
    EXPECT_EQ(badges, 1);
    engine::Director::getInstance()->getEventDispatcher().removeListener(listener);
    // The screen's own registration went with it.
    offer({gladiator(3, 11, "甲")});
}

}  // namespace
}  // namespace mora::test
