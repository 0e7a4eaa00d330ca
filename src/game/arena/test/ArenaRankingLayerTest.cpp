// The arena ranking screen through real touches, and the lazy player list it shares with the
// other long player lists: the own side, the capped rows built 10 first and 2 per scroll
// event, the badges by place, choosing a row and the two ways out.
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/arena/ArenaRankingLayer.h"
#include "src/game/arena/PlayerLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace mora::test {
namespace {

// Row i gets id 100 + i, level 40 - i and sex i % 2, so a test can predict what it shows: entry 2
// is role 102, Lv38, sex 0. The rank is passed separately, which lets two entries share one.
Json entry(int i, int rank) {
    return {{"ranking", rank},
            {"roleId", 100 + i},
            {"name", "玩家" + std::to_string(i)},
            {"level", 40 - i},
            {"occupation", 1 + i % 3},
            {"sex", i % 2},
            {"power", 5000 - i},
            {"exp", 0}};
}

class ArenaRankingLayerTest : public HubFixture {
protected:
    // The rank and sex go into the role record before the hub is built, since the screen reads its
    // own side from there. The hub keeps the screen alive after the local reference ends, so the
    // raw pointer is good until the screen closes.
    ArenaRankingLayer* open(int ownRank, int sex = 0) {
        Json role = baseRole();
        role["arenaRanking"] = ownRank;
        role["sex"] = sex;
        enter(role);
        build();
        auto screen = ArenaRankingLayer::create();
        hub->addChild(screen.get());
        app.step();
        return screen.get();
    }
    // Delivers the list the way a server answer does: the changed "gladiators" rows together with
    // the "Ranking_List" event. A count of 0 delivers an empty array, not a missing one.
    void rank(
        int count, const std::function<int(int)>& rankOf = [](int i) { return i + 1; }) {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i) rows.push_back(entry(i, rankOf(i)));
        apply(Json::array({change("gladiators", rows)}),
              Json::array({Json{{"name", "Ranking_List"}}}));
        app.step();
    }
    engine::ui::ScrollView* list(ArenaRankingLayer* screen) const {
        return dynamic_cast<engine::ui::ScrollView*>(screen->findDeep("Ranking_Scroll"));
    }
    // Counts the rows built so far, not the entries the list has room for; the height of the inner
    // container tells the latter.
    static size_t rows(engine::ui::ScrollView* scroll) {
        return scroll->getInnerContainer()->getChildren().size();
    }
    static std::string textOf(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    // Drags the list up by `by` in steps of 10, one frame each.
    void drag(engine::ui::ScrollView* scroll, float by) {
        app.pressAt(engine::test::TestApp::centreOf(scroll));
        // A frame after each step of 10 lets the list see many small scroll events instead of one
        // jump: a drag of 250 is 25 moves.
        for (float moved = 0; moved < by; moved += 10) {
            app.moveBy(engine::Vec2(0, 10));
            app.step();
        }
        app.release();
        app.step();
    }
    void tapOn(engine::Node* on, const std::string& name) {
        EXPECT_TRUE(app.tapIn(on, name)) << name;
        app.step();
    }
};

TEST_F(ArenaRankingLayerTest, TheOwnRankShowsAsANumberOnlyBelow3000) {
    // Both edges of the shown range: 0 counts as unranked and reads like 3000, while 2999 is the
    // last rank shown as a number.
    const std::pair<int, const char*> cases[] = {
        {0, ">3000"}, {1, "1"}, {2999, "2999"}, {3000, ">3000"}};
    for (const auto& [own, shown] : cases) {
        ArenaRankingLayer* screen = open(own, 1);
        EXPECT_EQ(textOf(screen->findDeep("Panel_Player"), "Ranking_Label"), shown) << own;
        // A female own figure is mirrored.
        EXPECT_TRUE(dynamic_cast<engine::Sprite*>(screen->findDeep("Player_Sprite"))->isFlippedX());
        // Each pass opens the screen anew and the requests pile up, so the newest one is checked.
        EXPECT_EQ(server.requestsOf("getRankingList").back().args, (Json{{"kind", 3}}));
        screen->close();
        app.step();
    }
}

TEST_F(ArenaRankingLayerTest, TwentyFiveEntriesGiveTwentyRowsBuiltAsTheListScrolls) {
    ArenaRankingLayer* screen = open(50);
    engine::ui::ScrollView* scroll = list(screen);
    EXPECT_EQ(rows(scroll), 0u);
    rank(25);
    // Of the 25 entries only 20 get room, at 106 each: 2120 in height, fixed before all the rows
    // exist.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 20 * 106);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 304);
    // The first fill builds ten rows; each scroll event near their end two more.
    EXPECT_EQ(rows(scroll), 10u);
    engine::Node* first = screen->findDeep(LazyPlayerList::rowName(0));
    // Positions count from the bottom of the container, so the first row stands highest, at 2120 -
    // 106 = 2014.
    EXPECT_FLOAT_EQ(first->getPositionY(), 20 * 106 - 106);
    // Ten rows reach 1060 down a 530 high view: nothing more until the view nears their end.
    drag(scroll, 250);
    // After 250 the lower edge of the view is at 250 + 530 = 780, still 280 short of the 1060 that
    // ten rows fill.
    EXPECT_EQ(rows(scroll), 10u);
    drag(scroll, 250);
    // After 500 the lower edge is at 1030, only 30 short of the end of the built rows, so more
    // must have been added, in pairs.
    EXPECT_GT(rows(scroll), 10u);
    EXPECT_EQ(rows(scroll) % 2, 0u);
    drag(scroll, 1500);
    drag(scroll, 1500);
    // The two long drags ask for more than the 2120 - 530 = 1590 the list can scroll, so it ends
    // at the bottom with every row built.
    EXPECT_EQ(rows(scroll), 20u);
    EXPECT_FALSE(screen->findDeep(LazyPlayerList::rowName(20)));
    engine::Node* last = screen->findDeep(LazyPlayerList::rowName(19));
    EXPECT_EQ(textOf(last, "Number_Label"), "20");
}

TEST_F(ArenaRankingLayerTest, TheFirstThreePlacesWearBadgesWhateverTheirRank) {
    ArenaRankingLayer* screen = open(50);
    // The ranks become 1, 2, 3, 2, 5: the fourth row repeats rank 2 without being among the first
    // three places.
    rank(5, [](int i) { return i == 3 ? 2 : i + 1; });
    for (int i = 0; i < 5; ++i) {
        auto* badge = screen->findDeep(LazyPlayerList::rowName(i))->findDeep("Ranking_Sprite");
        EXPECT_EQ(badge->isVisible(), i < 3) << i;
    }
    auto* second = dynamic_cast<engine::Sprite*>(
        screen->findDeep(LazyPlayerList::rowName(1))->findDeep("Ranking_Sprite"));
    EXPECT_EQ(second->getDisplayFrameName(), "main_ranking_No2.png");
    // The fourth row stands at place 4 but shows its rank, 2, as a plain number.
    EXPECT_EQ(textOf(screen->findDeep(LazyPlayerList::rowName(3)), "Number_Label"), "2");
}

TEST_F(ArenaRankingLayerTest, AMissingEntryEndsTheFill) {
    ArenaRankingLayer* screen = open(50);
    rank(3);
    // Three entries are fewer than the first fill of ten, so the fill stops at the first index
    // without an entry.
    EXPECT_EQ(rows(list(screen)), 3u);
    // A list answered again is laid out again from its first row.
    rank(0);
    EXPECT_EQ(rows(list(screen)), 0u);
}

TEST_F(ArenaRankingLayerTest, ChoosingARowShowsItsFigureAndOpensItsSheet) {
    ArenaRankingLayer* screen = open(50);
    rank(4);
    tapOn(screen, LazyPlayerList::rowName(2));  // 玩家2: a male
    // The second tap on the same row must leave it chosen, not toggle it off.
    tapOn(screen, LazyPlayerList::rowName(2));
    engine::Node* second = screen->findDeep(LazyPlayerList::rowName(2));
    EXPECT_TRUE(second->findDeep("Select_Sprite")->isVisible());
    auto* figure = dynamic_cast<engine::Sprite*>(screen->findDeep("Enemy_Sprite"));
    EXPECT_TRUE(figure->isVisible());
    EXPECT_TRUE(figure->isFlippedX());
    EXPECT_EQ(textOf(screen->findDeep("Enemy_Node"), "Name_Label"), "玩家2");
    // Entry 2 has level 40 - 2 = 38.
    EXPECT_EQ(textOf(screen->findDeep("Enemy_Node"), "Level_Label"), "Lv38");
    tapOn(screen, LazyPlayerList::rowName(1));
    // Choosing another row moves the mark, so only the latest choice wears it.
    EXPECT_FALSE(second->findDeep("Select_Sprite")->isVisible());
    tapOn(screen, "Enemy_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(screen));
    // The sheet is asked for the row chosen last, entry 1 with id 101, not for the one chosen
    // first.
    EXPECT_EQ(server.requestsOf("getPlayerData").back().args, (Json{{"roleId", 101}}));
}

TEST_F(ArenaRankingLayerTest, BackRecomputesTheBadgesTheArenaButtonDoesNot) {
    int badges = 0;
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto listener = dispatcher.addCustomListener("Check_New_Tip", [&](const auto&) { ++badges; });
    ArenaRankingLayer* screen = open(50);
    // Taken after the screen is open, so events sent while the hub was built do not count.
    const int before = badges;
    tapOn(screen, "Arena_Button");
    EXPECT_FALSE(hubChild<ArenaRankingLayer>());
    EXPECT_TRUE(hubChild<ArenaLayer>());
    EXPECT_EQ(badges, before);
    tapOn(hubChild<ArenaLayer>(), "Ranking_Button");
    tapOn(hubChild<ArenaRankingLayer>(), "Back_Button");
    EXPECT_FALSE(hubChild<ArenaRankingLayer>());
    // One event for the whole way: neither the arena button nor the way back into the ranking sent
    // one, only Back did.
    EXPECT_EQ(badges, before + 1);
    // The dispatcher is shared and outlives the test, while the listener writes to a local
    // counter, so it must go before the test returns.
    dispatcher.removeListener(listener);
}

}  // namespace
}  // namespace mora::test
