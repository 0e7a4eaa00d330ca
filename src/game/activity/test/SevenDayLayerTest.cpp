// The stand-alone seven-day task screen: its countdown fixed at creation, the rows drawn at
// each task list with the places left and gold frames, the claim, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/LogoutSequence.h"
#include "src/game/activity/SevenDayLayer.h"
#include "tests/client/ActivityAnswers.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::SevenDayLayer;
using mora::test::FakeServer;
using mora::test::HubFixture;
using mora::test::Json;
using mora::test::activity::sevenDayTask;

constexpr long long kDay = 24 * 3600;
constexpr long long kEpoch = 1800000000;

class SevenDayLayerTest : public HubFixture {
protected:
    // The screen on the hub of a server opened `openedAgo` seconds ago.
    SevenDayLayer* open(long long openedAgo) {
        app.setEpoch(static_cast<double>(kEpoch));
        enter(baseRole(), 0, openedAgo);
        build();
        // Counted after the hub is built and before the screen exists, so any rise from here is
        // the screen's own timer.
        timersBefore = mora::LogoutSequence::trackedTimerCount();
        hub->addChild(SevenDayLayer::create().get());
        app.step();
        server.clearRequests();
        return screen();
    }
    SevenDayLayer* screen() const { return hubChild<SevenDayLayer>(); }
    std::string timeText() const {
        return screen()->findDeep<engine::ui::Text>("Time_Label")->getString();
    }
    // The rows are returned as counted references, so a test can keep using the list it fetched
    // even if a later event redraws the screen.
    std::vector<engine::RefPtr<engine::Node>> rows() const {
        return screen()->findDeep<engine::ui::ListView>("Content_ListView")->getItems();
    }
    static std::string textOf(const engine::Node* under, const char* name) {
        auto* t = under->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    void sevenDays(Json tasks) {
        apply(Json::array({change("sevenDay", std::move(tasks))}),
              Json::array({FakeServer::event("Get_Start_State")}));
    }

    size_t timersBefore = 0;  // the hub's own
};

// An opening in the future or six full days past shows the end at once and starts no timer.
// Otherwise one timer runs, even while the text shows just days. The text trails by one tick:
// three ticks take 03:05:00 to 03:04:58, and two days and an hour still read 2天 three seconds
// later.
TEST_F(SevenDayLayerTest, TheCountdownIsSetOnceAtCreation) {
    struct Case {
        long long openedAgo;
        const char* text;
        const char* later;  // three seconds on
        bool ticks;
    } cases[] = {
        {-10, "活动时间结束", "活动时间结束", false},
        {6 * kDay, "活动时间结束", "活动时间结束", false},
        {6 * kDay - (3 * 3600 + 5 * 60), "倒计时：03:05:00", "倒计时：03:04:58", true},
        {6 * kDay - (2 * kDay + 3600), "倒计时：2天", "倒计时：2天", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openedAgo);
        open(c.openedAgo);
        EXPECT_EQ(timeText(), c.text);
        // Measured against the hub's own count, so each case adds either one timer or none. The
        // close at the end of the loop keeps a case from leaving its timer to the next.
        EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), timersBefore + (c.ticks ? 1 : 0));
        app.advance(3.05);
        EXPECT_EQ(timeText(), c.later);
        screen()->clear();
        app.step();
    }
}

TEST_F(SevenDayLayerTest, RowsShowThePlacesLeftAndGoldFramesAndClaim) {
    open(3600);
    EXPECT_TRUE(rows().empty()) << "nothing before the first list";
    EXPECT_TRUE(server.requests().empty()) << "the opener asks";
    // Task 1 has 3 of its 100 places taken and shows 97. Task 2 has more taken than it offers and
    // stops at 0 instead of going negative. Task 3 is in state 1, already claimed, so the stamp
    // replaces its button.
    sevenDays(Json::array({sevenDayTask(1, 3, 0), sevenDayTask(2, 60, 0), sevenDayTask(3, 50, 1)}));
    const auto list = rows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(textOf(list[0].get(), "Left_Label"), "剩余:97");
    EXPECT_EQ(textOf(list[1].get(), "Left_Label"), "剩余:0");
    // The label carries its own 剩余: prefix on this screen, so the separate caption is hidden to
    // avoid showing the word twice.
    EXPECT_FALSE(list[0]->findDeep("Left_Caption")->isVisible());
    EXPECT_FALSE(list[2]->findDeep("Get_Button")->isVisible());
    EXPECT_TRUE(list[2]->findDeep("HadGet_Sprite")->isVisible());
    // Task 2's equipment wears gold, not its template's blue.
    const auto cells = list[1]->findDeep<engine::ui::ListView>("Item_ListView")->getItems();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "05.png");

    ASSERT_TRUE(app.tapIn(list[0].get(), "Get_Button"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].op, "getStartActivityAward");
    EXPECT_EQ(server.requests()[0].args, (Json{{"id", 1}, {"itemId", 0}}));
    // The claim's result and the item message come in one answer, and both must take effect: the
    // first makes the screen ask for the list again, the second raises the toast.
    apply(Json::array(), Json::array({FakeServer::event("Get_Start_Award"),
                                      FakeServer::event("Get_Item_Msg", "4#2|50000")}));
    EXPECT_EQ(server.requests().back().op, "getStartActivityState");
    EXPECT_EQ(toasts(), std::vector<std::string>{"获得金币*50000"});
}

TEST_F(SevenDayLayerTest, ClosingCancelsTheTimerAndRemovesItsThreeListeners) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const char* events[] = {"Update_SevenDayList", "Get_Start_Award", "Get_Item_Msg"};
    std::vector<size_t> before;
    open(3600);
    // Counted after open(), because the hub and the screen are both built there. Each count may
    // include listeners from elsewhere, so the test expects a drop of exactly one per event and
    // not zero.
    for (const char* e : events) before.push_back(dispatcher.customListenerCount(e));
    const size_t timers = mora::LogoutSequence::trackedTimerCount();
    ASSERT_TRUE(app.tapIn(screen(), "Close_Button"));
    app.step();
    EXPECT_EQ(screen(), nullptr);
    // The timer has to go with the screen, or it would keep ticking for a node that is no longer
    // there.
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), timers - 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dispatcher.customListenerCount(events[i]), before[i] - 1) << events[i];
}

}  // namespace
