// The activity hall as an opener adds it over the hub: the listed tabs and their badges,
// the month cards with their days left, the award rows by state and their claims, the
// rebuild after a claim, the fund's confirm box, the recharge links and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/ListenerList.h"
#include "src/game/activity/ActivityLayer.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/ActivityAnswers.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::ActivityLayer;
using mora::test::FakeServer;
using mora::test::FixedZone;
using mora::test::HubFixture;
using mora::test::Json;
using mora::test::activity::awardState;
using mora::test::activity::monthCard;
using mora::test::activity::window;
using Texts = std::vector<std::string>;

// Window bounds and buy times are epoch seconds, so whole days are added to or taken from them as
// multiples of 86400.
constexpr long long kDay = 24 * 3600;

// Drives the hall from outside: apply() pushes changes and events as server answers, touches go
// through the app, and the checks read nodes and sent requests. The helpers look nodes up again on
// every call because a rebuild replaces the tabs, so a stored pointer may outlive its place in the
// list.
class ActivityLayerTest : public HubFixture {
protected:
    // The hub at noon on 2027-03-10 in the service's zone, with these activity windows,
    // and the hall on it.
    ActivityLayer* open(Json windows = Json::array(), Json role = baseRole()) {
        // The clock is set before the role and the windows go in, so whatever compares a window
        // with the present sees noon from the start.
        app.setEpoch(static_cast<double>(kNoon));
        enter(std::move(role));
        apply(Json::array({change("activityTimes", std::move(windows))}));
        build();
        // Requests sent while entering and building the hub are dropped here, so ops() begins with
        // what the hall itself sends.
        server.clearRequests();
        hub->addChild(ActivityLayer::create().get());
        app.step();
        return hall();
    }
    ActivityLayer* hall() const { return hubChild<ActivityLayer>(); }
    // A null parent or an absent list gives an empty vector. The accessors below then fail through
    // at(), which throws, instead of reading past the end.
    std::vector<engine::RefPtr<engine::Node>> items(engine::Node* under, const char* list) const {
        auto* view = under ? under->findDeep<engine::ui::ListView>(list) : nullptr;
        return view ? view->getItems() : std::vector<engine::RefPtr<engine::Node>>{};
    }
    // Positions count from 1 as on screen. The pointer outlives the temporary vector only because
    // the list still holds the node.
    engine::Node* tab(size_t n) const { return items(hall(), "Button_ListView").at(n - 1).get(); }
    engine::Node* row(size_t n) const { return items(hall(), "Content_ListView").at(n - 1).get(); }
    Texts tabTitles() const {
        Texts out;
        for (const auto& t : items(hall(), "Button_ListView"))
            out.push_back(t->findDeep<engine::Sprite>("Button_Title")->getDisplayFrameName());
        return out;
    }
    // n is the place among the listed tabs, not the number selectedTab() gives: with the spending
    // tab left out, tapTab(3) selects tab 4.
    bool tapTab(size_t n) {
        app.touchAt(engine::test::TestApp::centreOf(tab(n)));
        return true;
    }
    // A missing node fails the test and also returns false, so EXPECT_FALSE(shown(...)) cannot
    // pass merely because a name is wrong.
    static bool shown(const engine::Node* under, const std::string& name) {
        const engine::Node* n = under->findDeep(name);
        EXPECT_TRUE(n) << name;
        return n && n->isVisible();
    }
    static std::string textOf(const engine::Node* under, const std::string& name) {
        auto* t = under->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // Operation names in sending order since the last clearRequests(), which lets a test compare
    // the whole exchange, extra requests included.
    Texts ops() const {
        Texts out;
        for (const auto& r : server.requests()) out.push_back(r.op);
        return out;
    }
    // The new card data and the event travel in one answer. The first entry feeds MonthCard_250
    // and the second MonthCard_500, so their order matters.
    void cards(Json first, Json second) {
        apply(
            Json::array({change("monthCards", Json::array({std::move(first), std::move(second)}))}),
            Json::array({FakeServer::event("Get_MonthCard_Award_State")}));
    }
    void states(Json list) {
        apply(Json::array({change("awardStates", std::move(list))}),
              Json::array({FakeServer::event("Get_Acitivity_Award_State")}));
    }

    // Members are built in declaration order, so the zone is in place before the two times below
    // are computed, and it goes away after them.
    FixedZone zone;
    const long long kNoon = FixedZone::at(2027, 3, 10, 12, 0);
    const long long kMidnight = FixedZone::at(2027, 3, 10, 0, 0);
};

TEST_F(ActivityLayerTest, AClosedSpendingActivityLeavesItsTabOutAndTheCardsComeFirst) {
    // This window ended three days before the fixture's noon, so the spending activity counts as
    // closed.
    open(Json::array({window(102, kNoon - 10 * kDay, kNoon - 3 * kDay)}));
    EXPECT_EQ(tabTitles(),
              (Texts{"activity_btnsprite_monthcard.png", "activity_btnsprite_fund.png",
                     "activity_btnsprite_charge.png", "activity_btnsprite_login.png"}));
    EXPECT_EQ(hall()->selectedTab(), 1);
    // Opening selects the first tab by itself, and that alone asks for the card states.
    EXPECT_EQ(ops(), Texts{"getMonthCardAwardState"});
    // Select_Sprite marks the tabs that are not selected: it is hidden on the current one and
    // shown on the others.
    EXPECT_FALSE(shown(tab(1), "Select_Sprite"));
    EXPECT_TRUE(shown(tab(2), "Select_Sprite"));
    // A re-pressed tab asks nothing.
    ASSERT_TRUE(tapTab(1));
    EXPECT_EQ(ops(), Texts{"getMonthCardAwardState"});
    ASSERT_TRUE(tapTab(3));
    EXPECT_EQ(hall()->selectedTab(), 4) << "the recharge tab";
    // Three numberings meet here: the tapped tab is third in the list, its tab number is 4, and
    // the request names activity 101.
    EXPECT_EQ(server.requests().back().args, (Json{{"activityId", 101}}));
    EXPECT_TRUE(shown(tab(1), "Select_Sprite"));
    EXPECT_FALSE(shown(tab(3), "Select_Sprite"));
}

TEST_F(ActivityLayerTest, BadgesNeedTheHubFlagAndTheActivitysOwn) {
    // The fund (100) has its own flag set and login (103) has not. The fund tab alone gets a
    // badge, and only in the round where the role's newActivity is 1.
    for (int hubFlag : {0, 1}) {
        SCOPED_TRACE(hubFlag);
        Json role = baseRole();
        role["newActivity"] = hubFlag;
        open(Json::array({window(100, 0, 0, true), window(103, 0, 0, false)}), role);
        EXPECT_EQ(tab(2)->findDeep("Tips_Effect") != nullptr, hubFlag == 1);
        EXPECT_EQ(tab(1)->findDeep("Tips_Effect"), nullptr);
        // No window is given for 102, yet a fifth tab exists. A missing window keeps the spending
        // tab listed; an ended one removes it.
        EXPECT_EQ(tab(5)->findDeep("Tips_Effect"), nullptr);
        // The next round opens another hall, so this one has to be gone first or hall() could find
        // the old one.
        hall()->close();
        app.step();
    }
}

TEST_F(ActivityLayerTest, MonthCardsShowTheirDaysLeftFromLocalMidnightAndClaimOrBuy) {
    open();
    // Days are counted by calendar date, not by elapsed hours. A card bought at 23:00 yesterday is
    // only 13 hours old at noon but has lost a day, 30 - 1 = 29; one bought 31 days ago would give
    // -1 and shows 0.
    struct Case {
        long long buyTime;
        int days;
    } cases[] = {{kMidnight, 30}, {kNoon, 30}, {kMidnight - 3600, 29}, {kMidnight - 31 * kDay, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buyTime - kMidnight);
        EXPECT_EQ(ActivityLayer::monthCardDaysLeft(c.buyTime, kNoon), c.days);
    }
    // The second argument is the claim state: 1 can be claimed, 0 was claimed today, -1 further
    // down means the card is not owned.
    cards(monthCard(kMidnight - 3600, 1), monthCard(kMidnight - 40 * kDay, 0));
    engine::Node* first = hall()->findDeep("MonthCard_250");
    engine::Node* second = hall()->findDeep("MonthCard_500");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(textOf(first, "Left_Label"), "剩余天数：29天");
    EXPECT_EQ(textOf(second, "Left_Label"), "剩余天数：0天");
    EXPECT_FALSE(shown(first, "Buy_Button"));
    EXPECT_TRUE(shown(first, "Get_Button"));
    EXPECT_FALSE(shown(first, "HadGet_Sprite"));
    // Taken today: the claim button stays beside the mark.
    EXPECT_TRUE(shown(second, "Get_Button"));
    EXPECT_TRUE(shown(second, "HadGet_Sprite"));

    server.clearRequests();
    ASSERT_TRUE(app.tapIn(first, "Get_Button"));
    ASSERT_EQ(ops(), Texts{"getMonthCardAward"});
    EXPECT_EQ(server.requests()[0].args, (Json{{"cardType", 250}}));
    // The claim's answer carries no new card state, so the hall has to ask for it again.
    apply(Json::array(), Json::array({FakeServer::event("Get_MonthCard_Award")}));
    EXPECT_EQ(ops(), (Texts{"getMonthCardAward", "getMonthCardAwardState"}));

    cards(monthCard(0, -1), monthCard(0, -1));
    // Looked up again, since the event may have replaced the card's nodes.
    second = hall()->findDeep("MonthCard_500");
    EXPECT_TRUE(shown(second, "Buy_Button"));
    EXPECT_FALSE(shown(second, "Get_Button"));
    EXPECT_FALSE(shown(second, "Left_Label"));
    server.clearRequests();
    ASSERT_TRUE(app.tapIn(second, "Buy_Button"));
    ASSERT_EQ(ops(), Texts{"createOrder"});
    EXPECT_EQ(server.requests()[0].args, (Json{{"chargeCode", 202}, {"money", 50}}));
}

TEST_F(ActivityLayerTest, FundRowsFollowTheirStatesAndEitherButtonClaims) {
    open();
    ASSERT_TRUE(tapTab(2));
    // The states cover the four cases by award id: -1 not reached, 1 claimable, 0 taken, and 7 a
    // value that has no mark of its own. Award 5 gets no entry at all.
    states(Json::array({awardState(1, -1), awardState(2, 1), awardState(3, 0), awardState(4, 7)}));
    // Five rows for four states: the rows do not come from the state list. Row 5, without a state,
    // looks like one not reached, while row 4 with its unknown 7 shows no mark.
    ASSERT_EQ(items(hall(), "Content_ListView").size(), 5u);
    EXPECT_EQ(textOf(row(1), "Content_Label"), "达到10级即可领取100元宝");
    EXPECT_EQ(row(1)->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "05.png");
    EXPECT_EQ(row(1)->findDeep<engine::Sprite>("Tools_Sprite")->getDisplayFrameName(), "1.png");
    struct Marks {
        bool cannot, get, had;
    } expected[] = {{true, false, false},
                    {false, true, false},
                    {false, false, true},
                    {false, false, false},
                    {true, false, false}};
    for (size_t n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shown(row(n), "CannotGet_Button"), expected[n - 1].cannot);
        EXPECT_EQ(shown(row(n), "Get_Button"), expected[n - 1].get);
        EXPECT_EQ(shown(row(n), "HadGet_Sprite"), expected[n - 1].had);
    }
    server.clearRequests();
    // The button of a row not yet reached also sends the claim, so the client does not turn it
    // down itself; the request is the same but for the award id.
    ASSERT_TRUE(app.tapIn(row(1), "CannotGet_Button"));
    ASSERT_TRUE(app.tapIn(row(2), "Get_Button"));
    ASSERT_EQ(ops(), (Texts{"getActivityAward", "getActivityAward"}));
    EXPECT_EQ(server.requests()[0].args, (Json{{"activityId", 100}, {"awardId", 1}}));
    EXPECT_EQ(server.requests()[1].args, (Json{{"activityId", 100}, {"awardId", 2}}));
}

TEST_F(ActivityLayerTest, AClaimRebuildsTheTabsOnceAndAsksTheStatesTwice) {
    // The window runs from yesterday to tomorrow, so all five tabs are listed and login is the
    // fifth.
    open(Json::array({window(102, kNoon - kDay, kNoon + kDay)}));
    ASSERT_TRUE(tapTab(5));
    states(Json::array({awardState(14, 1)}));
    server.clearRequests();
    engine::Node* before = tab(1);
    // The spending activity ends while the hall is open: listed until the rebuild.
    apply(Json::array({change("activityTimes", Json::array({window(102, 1, 2)}))}));
    // The claim's answer only asks for the states; the tabs stay the same nodes until those
    // arrive. In the item message, 4#2|10000 is read as kind 4, id 2, count 10000, which gives the
    // gold toast at the end.
    apply(Json::array(), Json::array({FakeServer::event("Get_Activity_Award"),
                                      FakeServer::event("Get_Item_Msg", "4#2|10000")}));
    EXPECT_EQ(ops(), Texts{"getActivityAwardstate"});
    EXPECT_EQ(tab(1), before);
    // The states' arrival triggers the rebuild. It drops the ended spending tab, leaving four, and
    // selects login again although it moved from fifth to fourth place, which sends the second
    // request.
    states(Json::array({awardState(14, 0)}));
    EXPECT_EQ(ops(), (Texts{"getActivityAwardstate", "getActivityAwardstate"}));
    EXPECT_NE(tab(1), before);
    EXPECT_EQ(items(hall(), "Button_ListView").size(), 4u);
    EXPECT_EQ(server.requests()[1].args, (Json{{"activityId", 103}}));
    // The second answer must not rebuild again, or every rebuild would ask for states that cause
    // the next one.
    states(Json::array({awardState(14, 0)}));
    EXPECT_EQ(ops().size(), 2u) << "rebuilt once";
    EXPECT_TRUE(shown(row(1), "HadGet_Sprite"));
    EXPECT_EQ(textOf(row(1), "Title_Label"), "第1天登录");
    EXPECT_EQ(toasts(), (Texts{"获得金币*10000"}));
}

TEST_F(ActivityLayerTest, PurchaseSucceededShowsOnlyAfterTheFundBoxOfThisHall) {
    open();
    ASSERT_TRUE(tapTab(2));
    states(Json::array());
    server.clearRequests();
    // The purchase event without a box opened from this hall gives neither a toast nor a request.
    apply(Json::array(), Json::array({FakeServer::event("Buy_Grow_Gem")}));
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(server.requests().empty());

    // On the fund tab this button opens a confirm box; on the spending tab the button of the same
    // name leads to the recharge screen.
    ASSERT_TRUE(app.tapIn(hall(), "GoCharge_Button"));
    mora::TipsBoxLayer* box = nullptr;
    for (const auto& child : hall()->getChildren())
        if (auto* b = dynamic_cast<mora::TipsBoxLayer*>(child.get())) box = b;
    ASSERT_TRUE(box);
    EXPECT_EQ(box->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "activity_subtitle_buyfund.png");
    ASSERT_TRUE(app.tapIn(box, "Enter_Button"));
    EXPECT_EQ(ops(), Texts{"buyGrowGem"});
    // Now the same event counts as this hall's purchase: it brings the toast and a fresh request
    // for the states.
    apply(Json::array(), Json::array({FakeServer::event("Buy_Grow_Gem")}));
    EXPECT_EQ(toasts(), Texts{"购买成功"});
    EXPECT_EQ(ops(), (Texts{"buyGrowGem", "getActivityAwardstate"}));
    apply(Json::array(), Json::array({FakeServer::event("Buy_Grow_Gem")}));
    EXPECT_EQ(toasts().size(), 1u) << "the box is forgotten once answered";
}

TEST_F(ActivityLayerTest, TheSpendingViewShowsItsDatesAndTheRechargeLinkHandsOver) {
    Json role = baseRole();
    role["totalCost"] = 150;
    // The hours of start and end differ, but the label prints dates only.
    const long long start = FixedZone::at(2027, 3, 8, 9, 0),
                    end = FixedZone::at(2027, 3, 14, 23, 0);
    open(Json::array({window(102, start, end)}), role);
    ASSERT_TRUE(tapTab(3));
    states(Json::array({awardState(10, 1)}));
    EXPECT_EQ(textOf(hall(), "Time_Label"), "活动时间：2027.03.08 - 2027.03.14");
    EXPECT_EQ(textOf(row(1), "Number_Label"), "累计消费100元宝");
    // The spent amount is not capped at the goal: 150 stays 150 against 100.
    EXPECT_EQ(textOf(row(1), "CurrentNum_Label"), "【150/100】");
    const auto cells = items(row(1), "Item_ListView");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "05.png");
    ASSERT_TRUE(app.tapIn(hall(), "GoCharge_Button"));
    app.step();
    EXPECT_EQ(hall(), nullptr);
    EXPECT_NE(hubChild<mora::ChargeLayer>(), nullptr);
}

TEST_F(ActivityLayerTest, ClosingRemovesItsNineListenersAndLeavesAnotherOwnersInPlace) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The order matters below: index 8 is Get_Item_Msg, the one event the second owner also
    // listens to.
    const Texts events{"Update_MonthCard_View", "Get_MonthCard_Award", "Update_Fund_View",
                       "Buy_Grow_Gem",          "Update_Charge_View",  "Update_Consume_View",
                       "Update_Login_View",     "Get_Activity_Award",  "Get_Item_Msg"};
    open();
    // Counted while the hall is open, so listeners held by others are part of the figure and only
    // the difference is checked.
    std::vector<size_t> before;
    for (const auto& e : events) before.push_back(dispatcher.customListenerCount(e));
    int heard = 0;
    // Declared after heard, so it is destroyed first and its callback never outlives the counter
    // it refers to.
    mora::ListenerList other;
    other.add("Get_Item_Msg", [&] { ++heard; });
    ASSERT_TRUE(app.tapIn(hall(), "Close_Button"));
    app.step();
    EXPECT_EQ(hall(), nullptr);
    // One of each went; the other owner's "Get_Item_Msg" came and stays.
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(dispatcher.customListenerCount(events[i]), before[i] - 1 + (i == 8 ? 1 : 0))
            << events[i];
    dispatch("Get_Item_Msg");
    EXPECT_EQ(heard, 1);
}

}  // namespace
