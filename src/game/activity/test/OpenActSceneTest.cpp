// The server-opening events screen and its award picker: the hub's way in, the windows and
// the countdown, tab selection, the seven-day and event rows, the ranking holders, the
// claims and the picker's choice, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/game/activity/OpenActScene.h"
#include "src/game/activity/SelectAwardLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "tests/client/ActivityAnswers.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::OpenActScene;
using mora::SelectAwardLayer;
using mora::test::FakeServer;
using mora::test::HubFixture;
using mora::test::Json;
using mora::test::activity::sevenDayTask;
using Texts = std::vector<std::string>;

constexpr long long kDay = 24 * 3600;
constexpr long long kEpoch = 1800000000;

class OpenActSceneTest : public HubFixture {
protected:
    // The hub of a role on a game server opened `openedAgo` seconds ago, and the screen on
    // it as the hub's button opens it (without the button, which hides after six days).
    OpenActScene* open(long long openedAgo) {
        // The clock is pinned first and the opening time is given relative to it, so every
        // expected countdown text follows from openedAgo alone: 3600 means the server opened at
        // kEpoch - 3600.
        app.setEpoch(static_cast<double>(kEpoch));
        enter(baseRole(), 0, openedAgo);
        build();
        hub->addChild(OpenActScene::create().get());
        app.step();
        // Opening the screen sends its own requests. They are dropped here, so a test that uses
        // open() counts just what its own taps and events send.
        server.clearRequests();
        return screen();
    }
    OpenActScene* screen() const { return hubChild<OpenActScene>(); }
    // The items come back as a copy of counted references, so a caller can hold on to cells while
    // the screen rebuilds its list. A missing list gives an empty vector, which makes rowCount()
    // zero and tab() or row() throw.
    std::vector<engine::RefPtr<engine::Node>> items(const char* list) const {
        auto* view = screen()->findDeep<engine::ui::ListView>(list);
        return view ? view->getItems() : std::vector<engine::RefPtr<engine::Node>>{};
    }
    // Tabs and rows are numbered from 1, as their captions are, hence the n - 1. The
    // bounds-checked at() turns a missing item into an exception that fails the test instead of an
    // undefined read. The pointer is not owning, so it is fetched again after each rebuild.
    engine::Node* tab(int n) const {
        return items("ListView_Btns").at(static_cast<size_t>(n - 1)).get();
    }
    engine::Node* row(int n) const {
        return items("ListView_Info").at(static_cast<size_t>(n - 1)).get();
    }
    size_t rowCount() const { return items("ListView_Info").size(); }
    bool tapTab(int n) { return app.tapIn(tab(n), "Button_Item"); }
    // A missing node records a failure and counts as hidden. EXPECT_FALSE(shown(...)) therefore
    // still fails on a wrong name, instead of passing because nothing was found.
    static bool shown(const engine::Node* under, const char* name) {
        const engine::Node* n = under->findDeep(name);
        EXPECT_TRUE(n) << name;
        return n && n->isVisible();
    }
    // The empty string returned for a missing label comes with a recorded failure, so a comparison
    // with "" cannot pass merely because the label is absent.
    static std::string textOf(const engine::Node* under, const char* name) {
        auto* t = under->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // The seven-day tab counts down in Time_Label and the rank tabs in Time_Label_Other, so the
    // caller names the label when another tab is selected.
    std::string timeText(const char* label = "Time_Label") const { return textOf(screen(), label); }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.op);
        return out;
    }

    // The list and its event travel in one answer: the change stores the tasks, and the event is
    // what tells the open screen to draw them.
    void sevenDays(Json tasks) {
        apply(Json::array({change("sevenDay", std::move(tasks))}),
              Json::array({FakeServer::event("Get_Start_State")}));
    }
    // The opening data: the level holders, the own claims and the figures.
    void openData(Json levels, Json claims, int days = 0, int recharged = 0, int spent = 0) {
        // Every call replaces the three figures together. A test that passes only days also sets
        // the recharged and spent amounts to 0, and a later call with defaults wipes earlier
        // progress.
        apply(Json::array({change("openActLevelList", std::move(levels)),
                           change("openActRankList", Json::array()),
                           change("openActStatuList", std::move(claims)),
                           change("openActFigures", {{"rechargeDay", days},
                                                     {"rechargeAmount", recharged},
                                                     {"consumeAmount", spent}})}),
              Json::array({FakeServer::event("Get_OpenAct_Data")}));
    }
    // A frozen holder carries its place under "rank", while an entry of the live board built by
    // ranking() uses "ranking". The two lists are not interchangeable.
    static Json holder(int rank, int roleId, const std::string& name) {
        return {{"rank", rank}, {"roleId", roleId}, {"name", name}};
    }
    // Places follow the order of the argument, starting at 1: {{7, "a"}, {8, "b"}} puts role 7
    // first and role 8 second. The other fields are fixed filler, as the tests look at just the
    // role id and the name.
    void ranking(std::vector<std::pair<int, std::string>> top) {
        Json list = Json::array();
        int place = 1;
        for (const auto& [roleId, name] : top)
            list.push_back({{"ranking", place++},
                            {"roleId", roleId},
                            {"name", name},
                            {"level", 30},
                            {"occupation", 1},
                            {"sex", 0},
                            {"power", 100},
                            {"exp", 0}});
        apply(Json::array({change("gladiators", list)}),
              Json::array({FakeServer::event("Ranking_List")}));
    }
    // The picker is looked for among the screen's direct children, so a null result serves the
    // tests as proof that it has closed or was not opened.
    SelectAwardLayer* picker() const {
        for (const auto& child : screen()->getChildren())
            if (auto* p = dynamic_cast<SelectAwardLayer*>(child.get())) return p;
        return nullptr;
    }
};

// This test repeats the setup of open() by hand because it needs the hub's real button and the
// requests that opening sends, both of which open() skips or discards. An opening 3600 seconds ago
// lies well within the six days in which the button shows.
TEST_F(OpenActSceneTest, TheHubsButtonOpensTheScreenAndAsksForBothKindsOfData) {
    app.setEpoch(static_cast<double>(kEpoch));
    enter(baseRole(), 0, 3600);
    build();
    // Whatever entering and building the hub asked for is dropped, so the exact comparison below
    // starts with the tap.
    server.clearRequests();
    ASSERT_TRUE(app.tap("Sevendays_Button"));
    app.step();
    ASSERT_TRUE(screen());
    EXPECT_EQ(ops(), (Texts{"getStartActivityState", "getOpenActData"}));
    EXPECT_EQ(screen()->selectedTab(), 1);
    EXPECT_EQ(items("ListView_Btns").size(), 6u);
    EXPECT_EQ(tab(1)->findDeep<engine::ui::Button>("Button_Item")->getTitleText(), "七天任务奖励");
    EXPECT_EQ(tab(6)->findDeep<engine::ui::Button>("Button_Item")->getTitleText(), "竞技排名奖励");
    // The mask lies over the tabs that are not selected, so a hidden mask marks the current one.
    EXPECT_FALSE(shown(tab(1), "Panel_Mask"));
    EXPECT_TRUE(shown(tab(2), "Panel_Mask"));
    ASSERT_TRUE(app.tapIn(screen(), "Button_Close"));
    app.step();
    EXPECT_EQ(screen(), nullptr);
}

// Tab 1 runs six days from the opening and tabs 5 and 6 run two. From one day upwards the text
// gives whole days rounded down, and below that hours, minutes and seconds: 3600 seconds after the
// opening, 5 days and 23 hours remain and show as 5天. An opening still in the future, -10, counts
// as over.
TEST_F(OpenActSceneTest, WindowsRunInWholeSecondsFromTheOpening) {
    struct Case {
        long long openedAgo;
        int tab;
        const char* text;
        bool over;
    } cases[] = {
        {-10, 1, "活动时间结束", true},
        {6 * kDay, 1, "活动时间结束", true},
        {6 * kDay - 1, 1, "任务剩余时间：00:00:01", false},
        {5 * kDay - 1, 1, "任务剩余时间：1天", false},
        {6 * kDay - (23 * 3600 + 59 * 60 + 59), 1, "任务剩余时间：23:59:59", false},
        {3600, 1, "任务剩余时间：5天", false},
        {2 * kDay, 5, "活动时间结束", true},
        {2 * kDay - 1, 6, "任务剩余时间：00:00:01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.openedAgo) + " tab " + std::to_string(c.tab));
        open(c.openedAgo);
        if (c.tab != 1) {
            ASSERT_TRUE(tapTab(c.tab));
        }
        EXPECT_EQ(timeText(c.tab == 1 ? "Time_Label" : "Time_Label_Other"), c.text);
        // The flag follows the selected tab's window, not the screen as a whole: at exactly 2 *
        // kDay tab 5 is over although the seven-day window has four days left.
        EXPECT_EQ(screen()->isOverTime(), c.over);
        // The screen is closed before the next case so that screen() finds the new one and not the
        // one of the previous case.
        screen()->clear();
        app.step();
    }
}

TEST_F(OpenActSceneTest, TheRankTabsWearTheEndedStampOnceTheirWindowIsOver) {
    for (long long openedAgo : {-10LL, 2 * kDay, 2 * kDay - 1}) {
        SCOPED_TRACE(openedAgo);
        open(openedAgo);
        // Of the three openings just the last, one second short of two days, leaves the rank
        // window running.
        const bool over = openedAgo != 2 * kDay - 1;
        // Tabs 1 to 4 must stay without the stamp in all three cases, even at -10, where the
        // seven-day window counts as over too.
        for (int t = 1; t <= 6; ++t) EXPECT_EQ(shown(tab(t), "Over_Sprite"), over && t >= 5) << t;
        screen()->clear();
        app.step();
    }
}

// The text trails the clock by one tick. Starting at two seconds left, the first tick still shows
// 2, the second shows 1 and the third ends the window, so the end comes about three seconds after
// opening.
TEST_F(OpenActSceneTest, TheCountdownTicksOnceASecondAndEndsAtZero) {
    open(6 * kDay - 2);
    EXPECT_EQ(timeText(), "任务剩余时间：00:00:02");
    // The extra 0.05 seconds keeps each later check clear of the tick boundary, where rounding
    // could decide whether the tick has run.
    app.advance(1.05);
    EXPECT_EQ(timeText(), "任务剩余时间：00:00:02");
    app.advance(1.0);
    EXPECT_EQ(timeText(), "任务剩余时间：00:00:01");
    EXPECT_FALSE(screen()->isOverTime());
    app.advance(1.0);
    EXPECT_EQ(timeText(), "活动时间结束");
    EXPECT_TRUE(screen()->isOverTime());
    // Three more seconds show that the ended text stays and the count does not run on below zero.
    app.advance(3.0);
    EXPECT_EQ(timeText(), "活动时间结束");
}

TEST_F(OpenActSceneTest, SelectingATabAsksForItsDataOnceAndARepressDoesNothing) {
    open(3600);
    ASSERT_TRUE(tapTab(5));
    // A rank tab needs two answers: the opening data for frozen holders and claims, then the live
    // board. The kind sent with getRankingList tells the boards apart, 1 for tab 5 and 3 for tab
    // 6.
    EXPECT_EQ(ops(), (Texts{"getOpenActData", "getRankingList"}));
    EXPECT_EQ(server.requests().back().args, (Json{{"kind", 1}}));
    EXPECT_TRUE(shown(tab(1), "Panel_Mask"));
    EXPECT_FALSE(shown(tab(5), "Panel_Mask"));
    EXPECT_TRUE(shown(screen(), "Decs_Label"));
    EXPECT_EQ(textOf(screen(), "Decs_Label"),
              "活动内容：活动结束时，取等级前五的勇士们发放奖励，需手动领取");
    // The rows are filled before the second press, so the check can tell a press that is ignored
    // from one that clears or redraws the list.
    openData(Json::array(), Json::array());
    const size_t rows = rowCount();
    ASSERT_TRUE(tapTab(5));
    // Still the two requests of the first press.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(rowCount(), rows);

    ASSERT_TRUE(tapTab(6));
    EXPECT_EQ(server.requests().back().args, (Json{{"kind", 3}}));
    ASSERT_TRUE(tapTab(1));
    EXPECT_EQ(server.requests().back().op, "getStartActivityState");
    // The event tabs' listeners went with their tab.
    openData(Json::array(), Json::array());
    // Back on tab 1 the list stays empty until a task list arrives. Opening data must not fill it,
    // or event rows would appear under the seven-day tab.
    EXPECT_EQ(rowCount(), 0u);
}

TEST_F(OpenActSceneTest, SevenDayRowsShowPlacesLeftStatesAndClaim) {
    open(3600);
    // The arguments are the task id, the places already taken and the state. Task 1 has 3 places
    // taken and shows 97 left, so it has 100 in total. States 0 to 3 are each covered, and state 0
    // appears twice because task 2 also tests the lower limit of the places left.
    sevenDays(Json::array({sevenDayTask(1, 3, 0), sevenDayTask(2, 60, 0), sevenDayTask(3, 50, 1),
                           sevenDayTask(4, 30, 2), sevenDayTask(5, 0, 3)}));
    // Fatal on purpose: the row(n) calls below would throw if rows were missing.
    ASSERT_EQ(rowCount(), 5u);
    EXPECT_EQ(textOf(row(1), "Condition_Label"), "等级达到20级");
    EXPECT_EQ(textOf(row(1), "Left_Label"), "97");
    // More places taken than the task has shows none left.
    EXPECT_EQ(textOf(row(2), "Left_Label"), "0");
    // One line per task in the order sent. State 0 offers the claim, 1 is already claimed, 2 has
    // run out of places, and 3 shows none of the three.
    struct Stamps {
        bool get, hadGet, full;
    } expected[] = {{true, false, false},
                    {true, false, false},
                    {false, true, false},
                    {false, false, true},
                    {false, false, false}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(row(n), "Get_Button"), expected[n - 1].get);
        EXPECT_EQ(shown(row(n), "HadGet_Sprite"), expected[n - 1].hadGet);
        EXPECT_EQ(shown(row(n), "Full_Sprite"), expected[n - 1].full);
        // The list draws the same nodes for the other tabs, where these two mark an unmet
        // condition. On seven-day rows they stay hidden in every state, including state 3.
        EXPECT_FALSE(shown(row(n), "Wdc_Sprite"));
        EXPECT_FALSE(shown(row(n), "CannotGet_Button"));
    }
    // Task 1 gives its whole list: gold (no count hidden) and stones.
    const auto cells = row(1)->findDeep<engine::ui::ListView>("Item_ListView")->getItems();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->findDeep<engine::ui::Text>("Number_Label")->getString(), "20");
    EXPECT_EQ(cells[1]->findDeep<engine::Sprite>("Tools_Sprite")->getDisplayFrameName(),
              "1020.png");

    ASSERT_TRUE(app.tapIn(row(1), "Get_Button"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].op, "getStartActivityAward");
    // A task that gives its whole list is claimed at once, with itemId 0 standing for no choice.
    EXPECT_EQ(server.requests()[0].args, (Json{{"id", 1}, {"itemId", 0}}));
    // The award event makes the screen ask for the task list again, so the claimed stamp comes
    // from the server's answer and is not set locally.
    apply(Json::array(), Json::array({FakeServer::event("Get_Start_Award")}));
    EXPECT_EQ(server.requests().back().op, "getStartActivityState");
}

TEST_F(OpenActSceneTest, APickerTaskOpensThePickerWhoseChoiceIsClaimed) {
    open(3600);
    sevenDays(Json::array({sevenDayTask(2, 0, 0)}));
    // The equipment cells of a seven-day task wear the frame of the template's colour.
    const auto cells = row(1)->findDeep<engine::ui::ListView>("Item_ListView")->getItems();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "03.png");
    EXPECT_FALSE(cells[0]->findDeep("Number_Label")->isVisible());

    ASSERT_TRUE(app.tapIn(row(1), "Get_Button"));
    ASSERT_TRUE(picker());
    // Opening the picker must not claim anything yet. The request waits for a choice and the
    // confirm.
    EXPECT_TRUE(server.requests().empty());
    // Nothing chosen: the confirm does nothing.
    ASSERT_TRUE(app.tapIn(picker(), "Enter_Button"));
    ASSERT_TRUE(picker());
    EXPECT_TRUE(server.requests().empty());

    // Two picks in a row show that the later one replaces the earlier: the mark moves from 2 to 1,
    // and the claim below carries the item of button 1.
    ASSERT_TRUE(app.tapIn(picker(), "Award_2"));
    ASSERT_TRUE(app.tapIn(picker(), "Award_1"));
    auto mark = [this](int n) {
        return picker()
            ->findDeep("Award_" + std::to_string(n))
            ->findDeep("Select_Sprite")
            ->isVisible();
    };
    EXPECT_TRUE(mark(1));
    EXPECT_FALSE(mark(2));
    EXPECT_FALSE(mark(3));
    EXPECT_EQ(textOf(picker()->findDeep("Award_2"), "Name_Label"), "玄铁法杖");
    // The picker names the icon by the whole template id, a second name of the mod-1000 icon.
    auto* chosen = picker()->findDeep("Award_1")->findDeep<engine::Sprite>("Item_Sprite");
    const engine::SpriteFrame* icon =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("211.png");
    ASSERT_TRUE(chosen && chosen->getSpriteFrame() && icon);
    EXPECT_EQ(chosen->getDisplayFrameName(), "2211.png");
    EXPECT_FALSE(chosen->isPlaceholder());
    EXPECT_EQ(chosen->getSpriteFrame()->getRect(), icon->getRect());
    ASSERT_TRUE(app.tapIn(picker(), "Enter_Button"));
    app.step();
    EXPECT_EQ(picker(), nullptr);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].op, "getStartActivityAward");
    // The request joins the task that opened the picker, 2, with the template id of the chosen
    // piece, where a task without a picker sends 0.
    EXPECT_EQ(server.requests()[0].args, (Json{{"id", 2}, {"itemId", 2211}}));
}

TEST_F(OpenActSceneTest, APickerOfTwoLeavesTheThirdButtonEmptyAndRoutesByItsKind) {
    open(3600);
    // The layer is put on the screen directly, without a row, so the same two items can be sent
    // down both routes. Seven-day is its default, and setIsSevenBool(false) sends the claim to the
    // opening events instead.
    for (bool seven : {true, false}) {
        SCOPED_TRACE(seven);
        auto layer = SelectAwardLayer::create();
        layer->createLayerMenu(9, {{2, 2311, 1}, {2, 2312, 1}});
        if (!seven) layer->setIsSevenBool(false);
        screen()->addChild(layer.get());
        EXPECT_FALSE(layer->findDeep("Award_3")->findDeep("Item_Sprite")->isVisible());
        // The empty button is tried before a real choice is made. After Award_2 the confirm would
        // send a claim in any case and the check would prove nothing.
        ASSERT_TRUE(app.tapIn(layer.get(), "Award_3"));
        ASSERT_TRUE(app.tapIn(layer.get(), "Enter_Button"));
        EXPECT_TRUE(server.requests().empty());
        ASSERT_TRUE(app.tapIn(layer.get(), "Award_2"));
        ASSERT_TRUE(app.tapIn(layer.get(), "Enter_Button"));
        app.step();
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].op, seven ? "getStartActivityAward" : "getOpenActAward");
        EXPECT_EQ(server.requests()[0].args, (Json{{"id", 9}, {"itemId", 2312}}));
        // The second round expects exactly one request again, so the first round's claim has to
        // go.
        server.clearRequests();
    }
}

TEST_F(OpenActSceneTest, EventRowsShowTheirConditionsAndTheClaimedStamp) {
    open(3600);
    ASSERT_TRUE(tapTab(2));
    server.clearRequests();
    // Two days with a recharge; the first award is claimed, and so is the fifth although
    // its condition is not met.
    openData(Json::array(),
             Json::array(
                 {{{"id", 1}, {"state", 1}}, {{"id", 5}, {"state", 1}}, {{"id", 3}, {"state", 0}}}),
             2);
    // The figure was read when the tab was selected, before the data came, so it still says 0
    // although two recharge days have now arrived. The rows below are drawn from the new data and
    // do use the 2.
    EXPECT_EQ(textOf(screen(), "Time_Label_Other1"), "已累计天数：0天");
    ASSERT_EQ(rowCount(), 7u);
    EXPECT_EQ(textOf(row(1), "Condition_Label"), "累计第一天充值");
    EXPECT_EQ(textOf(row(7), "Condition_Label"), "累计第七天充值");
    // A claim with state 1 takes precedence over the condition: row 5 needs five days and has two,
    // yet wears the stamp. State 0, as on row 3, counts as not claimed, so the condition decides
    // and 3 days against 2 leaves it blocked.
    EXPECT_TRUE(shown(row(1), "HadGet_Sprite"));
    EXPECT_FALSE(shown(row(1), "Get_Button"));
    EXPECT_TRUE(shown(row(2), "Get_Button"));
    EXPECT_FALSE(shown(row(3), "Get_Button"));
    EXPECT_TRUE(shown(row(3), "CannotGet_Button"));
    EXPECT_TRUE(shown(row(5), "HadGet_Sprite"));
    EXPECT_FALSE(shown(row(5), "CannotGet_Button"));
    // Places left and holder names belong to the seven-day and rank rows, so the event rows hide
    // both.
    EXPECT_FALSE(shown(row(2), "Left_Label"));
    EXPECT_FALSE(shown(row(2), "Name_Label"));

    // A blocked row answers with a toast and sends nothing, which the count of one request after
    // the next tap confirms.
    ASSERT_TRUE(app.tapIn(row(3), "CannotGet_Button"));
    EXPECT_EQ(toasts().back(), "领取条件不足");
    ASSERT_TRUE(app.tapIn(row(2), "Get_Button"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].args, (Json{{"id", 2}, {"itemId", 0}}));
    apply(Json::array(), Json::array({FakeServer::event("Get_OpenAct_Award")}));
    EXPECT_EQ(server.requests().back().op, "getOpenActData");
}

TEST_F(OpenActSceneTest, RechargeDaysPastSevenHaveNoCaption) {
    open(3600);
    ASSERT_TRUE(tapTab(2));
    auto* activities = mora::activityHandler.get();
    ASSERT_TRUE(activities);
    // The shipped table stops at seven days; a row for an eighth is captioned with nothing.
    auto* rows =
        const_cast<std::vector<mora::OpenActAward>*>(activities->getAwardListByOpenActType(1));
    // The 8 is the day the row asks for. The row goes into the handler's own table and must be
    // there before openData(), which draws the list from it. It is taken off again at the end so
    // that the table is back to seven rows.
    rows->push_back(mora::OpenActAward{99, 1, 8, 1, {{4, 1, 10}}});
    openData(Json::array(), Json::array());
    ASSERT_EQ(rowCount(), 8u);
    EXPECT_EQ(textOf(row(8), "Condition_Label"), "");
    rows->pop_back();
}

TEST_F(OpenActSceneTest, TheSpendingTabReadsItsProgressWhenShown) {
    open(3600);
    // The data comes before the tab is selected, so its progress line can already read 600. With
    // the order reversed it would show the old figure, as the recharge tab does.
    openData(Json::array(), Json::array(), 0, 0, 600);
    ASSERT_TRUE(tapTab(4));
    EXPECT_EQ(textOf(screen(), "Time_Label_Other1"), "已消费：600元宝");
    // Data that arrived under another tab draws no event rows, so it is sent again now that the
    // tab is open. With 600 spent the second row can be claimed, while the third asks for more.
    openData(Json::array(), Json::array(), 0, 0, 600);
    EXPECT_EQ(textOf(row(1), "Condition_Label"), "累计消费\n100元宝");
    EXPECT_TRUE(shown(row(2), "Get_Button"));
    EXPECT_TRUE(shown(row(3), "CannotGet_Button"));
    // Every equipment or special cell on an event tab wears gold.
    const auto cells = row(1)->findDeep<engine::ui::ListView>("Item_ListView")->getItems();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0]->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "05.png");
}

TEST_F(OpenActSceneTest, ARankTabTakesTheBoardUntilTheServerHasFrozenHolders) {
    open(3600);
    ASSERT_TRUE(tapTab(5));
    openData(Json::array(), Json::array());
    ASSERT_EQ(rowCount(), 5u);
    // Neither holders nor a board have arrived yet. The five places are drawn all the same, with
    // blank names and nothing to claim.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(textOf(row(n), "Name_Label"), "");
        EXPECT_TRUE(shown(row(n), "Wdc_Sprite"));
        EXPECT_FALSE(shown(row(n), "Condition_Label"));
    }
    EXPECT_EQ(row(2)->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "open_activity_level2.png");

    // With no frozen holders the live board fills the places, and those beyond its end read 虚位以待.
    // Role 7 is the player's own, so row 1 offers the claim. The second name looks like text
    // markup and must be printed as it stands.
    ranking({{7, "测试者"}, {8, "{t=[假],c=[5]}"}});
    EXPECT_EQ(textOf(row(1), "Name_Label"), "测试者");
    EXPECT_EQ(textOf(row(2), "Name_Label"), "{t=[假],c=[5]}");
    EXPECT_EQ(textOf(row(3), "Name_Label"), "虚位以待");
    EXPECT_TRUE(shown(row(1), "Get_Button"));
    EXPECT_TRUE(shown(row(3), "Wdc_Sprite"));

    // Frozen holders with a gap: the missing place has no name and cannot be claimed.
    openData(Json::array({holder(1, 8, "甲"), holder(3, 7, "测试者")}), Json::array());
    EXPECT_EQ(textOf(row(1), "Name_Label"), "甲");
    EXPECT_EQ(textOf(row(2), "Name_Label"), "");
    EXPECT_TRUE(shown(row(2), "Wdc_Sprite"));
    EXPECT_TRUE(shown(row(3), "Get_Button"));
}

TEST_F(OpenActSceneTest, TheOwnHoldersClaimWaitsForTheEndOfTheWindowWhileTheScreenIsOpen) {
    // Two seconds of the rank window are left, enough to try the claim before the end and then let
    // the window run out on the open screen.
    open(2 * kDay - 2);
    ASSERT_TRUE(tapTab(5));
    server.clearRequests();
    openData(Json::array({holder(1, 7, "测试者")}), Json::array());
    // The button is already visible to the holder before the end. The tap itself checks the
    // window, so it gives a toast and neither a request nor a picker.
    ASSERT_TRUE(app.tapIn(row(1), "Get_Button"));
    EXPECT_EQ(toasts().back(), "活动尚未结束哦");
    EXPECT_TRUE(server.requestsOf("getOpenActAward").empty());
    EXPECT_FALSE(picker());

    // The countdown ends on the third tick, not the second, so the wait has to pass three seconds.
    app.advance(3.1);
    ASSERT_TRUE(screen()->isOverTime());
    ASSERT_TRUE(app.tapIn(row(1), "Get_Button"));
    // Place 1 lets the holder pick one piece.
    ASSERT_TRUE(picker());
    ASSERT_TRUE(app.tapIn(picker(), "Award_3"));
    ASSERT_TRUE(app.tapIn(picker(), "Enter_Button"));
    const auto claims = server.requestsOf("getOpenActAward");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].args, (Json{{"id", 18}, {"itemId", 2413}}));
}

TEST_F(OpenActSceneTest, EachItemReceivedIsToldWithItsNameAsARunOfItsOwn) {
    open(3600);
    // The stack is in the bag before the event, as the answer brings it.
    apply(Json::array({change("toolsMerge", Json::array({{{"toolsId", 1020}, {"quantity", 20}}}))}),
          Json::array({FakeServer::event("Get_Item_Msg", "1#1020|20")}));
    // The second message names something unknown to the tables. It must add no toast, so the list
    // below still holds just the first.
    apply(Json::array(), Json::array({FakeServer::event("Get_Item_Msg", "9#9|9")}));
    EXPECT_EQ(toasts(), Texts{"获得黑铁矿石*20"});
    const auto shown = mora::test::shownToasts();
    // The toast is split so that the name stands alone in the middle run, apart from the words
    // before it and the count after it.
    ASSERT_EQ(shown[0].runs.size(), 3u);
    EXPECT_EQ(shown[0].runs[1].text, "黑铁矿石");
}

TEST_F(OpenActSceneTest, ACellOpensItsCardOnTheScreenAndClosingTakesItAndExactlyItsListeners) {
    const auto count = [](const char* event) {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    };
    open(3600);
    // The test adds listeners of its own to two of the screen's events. Closing has to leave them
    // in place, which a removal by event name would not.
    mora::ListenerList other;
    other.add("Update_SevenDayList", [] {});
    other.add("Get_Item_Msg", [] {});
    sevenDays(Json::array({sevenDayTask(2, 0, 0)}));
    auto* cell = row(1)->findDeep<engine::ui::ListView>("Item_ListView")->getItems()[0].get();
    const engine::Size size = cell->getContentSize();
    // The cell is touched at its centre, converted from its own coordinates to the world's,
    // because no named button inside it is being tapped.
    app.touchAt(cell->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    app.step();
    // A weak pointer lets the test see the card die. A counted one would keep it alive and the
    // check after closing would fail.
    engine::WeakPtr<engine::Node> card;
    for (const auto& child : screen()->getChildren())
        if (dynamic_cast<mora::ArtifactTipsLayer*>(child.get())) card = child.get();
    ASSERT_TRUE(card);

    // The card lies over the close button; the screen closes with it all the same.
    const size_t sevenDayListeners = count("Update_SevenDayList");
    screen()->clear();
    app.step();
    EXPECT_FALSE(card);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(count("Update_SevenDayList"), sevenDayListeners - 1);
    EXPECT_EQ(count("Get_Item_Msg"), 1u);
    EXPECT_EQ(count("Ranking_List"), 0u);
    EXPECT_EQ(count("Get_Start_Award"), 0u);
}

}  // namespace
