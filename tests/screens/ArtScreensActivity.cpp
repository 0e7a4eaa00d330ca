// Screenshots of the activities: the server-opening events on each of their six tabs with
// the award cells and the award picker, the stand-alone seven-day tasks, and the activity
// hall's month cards, fund with its confirm box, spending, recharge and login tabs.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ListView.h"
#include "src/game/activity/ActivityLayer.h"
#include "src/game/activity/OpenActScene.h"
#include "src/game/activity/SevenDayLayer.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ShotFixture.h"

namespace {

using mora::test::FakeServer;
using mora::test::FixedZone;
using mora::test::Json;

// One day in seconds, as long long like the epoch times it is added to and taken from.
constexpr long long kDay = 24 * 3600;

class ActivityShots : public artshots::ShotFixture<mora::test::HubFixture> {
protected:
    // The hub at 20:15 on 2027-03-10, on a server opened `openedAgo` seconds before.
    void enterHub(long long openedAgo = 2 * kDay + 5 * 3600, Json windows = Json::array()) {
        // The clock is set before enter(), so that the server's age counts from kNow. The default
        // of 2 days and 5 hours is 190800 s, which puts the opening at 15:15 on March 8.
        app.setEpoch(static_cast<double>(kNow));
        Json role = baseRole();
        role.update({{"level", 32}, {"power", 4200}, {"totalCost", 650}});
        enter(role, 0, openedAgo);
        // The windows are in place before build(), so the hub is made with them known.
        apply(Json::array({change("activityTimes", std::move(windows))}));
        build();
    }
    template <class T>
    T* add() {
        // The pointer that create() returns is gone after this statement; from then on the hub
        // keeps the layer alive, and it is looked up again by its type.
        hub->addChild(T::create().get());
        app.step();
        return hubChild<T>();
    }
    static engine::Node* item(engine::Node* under, const char* list, size_t n) {
        auto* view = under->findDeep<engine::ui::ListView>(list);
        // n counts from 1, so item 2 is index 1 and 0 is not allowed. A missing list or one with
        // fewer than n entries gives null.
        return view && view->getItems().size() >= n ? view->getItems()[n - 1].get() : nullptr;
    }
    static Json task(int id, int currentPlace, int state) {
        return {{"id", id}, {"currentPlace", currentPlace}, {"state", state}};
    }
    void sevenDays() {
        // Seven tasks in a mix of states 0, 1 and 2, so one picture shows the different looks of a
        // row. Call it once the screen is added, since the event is what tells an open screen
        // about the data.
        apply(Json::array({change(
                  "sevenDay",
                  Json::array({task(1, 37, 2), task(2, 12, 0), task(3, 50, 1), task(4, 3, 1),
                               task(5, 0, 0), task(6, 2, 1), task(7, 0, 0)}))}),
              Json::array({FakeServer::event("Get_Start_State")}));
        app.step();
    }
    static Json claim(int id, int state) { return {{"id", id}, {"state", state}}; }
    static Json holder(int rank, int roleId, const std::string& name) {
        return {{"rank", rank}, {"roleId", roleId}, {"name", name}};
    }
    // Three days recharged, 1200 gems recharged, 650 spent; the first awards claimed.
    void openData(Json levels = Json::array()) {
        // Levels stay empty unless the caller passes some, which only the level tab does. The data
        // and its event go in one call, so a screen hearing the event finds all four parts already
        // changed.
        apply(
            Json::array(
                {change("openActLevelList", std::move(levels)),
                 change("openActRankList", Json::array()),
                 change("openActStatuList", Json::array({claim(1, 1), claim(8, 1), claim(15, 1)})),
                 change("openActFigures",
                        {{"rechargeDay", 3}, {"rechargeAmount", 1200}, {"consumeAmount", 650}})}),
            Json::array({FakeServer::event("Get_OpenAct_Data")}));
        app.step();
    }
    void arenaBoard() {
        Json list = Json::array();
        const char* names[] = {"紫霞仙子", "铁血狂刀", "测试者", "夜行者", "青衫客"};
        // Place 1 has level 49 and power 83000, place 5 level 45 and power 55000, so both fall
        // down the board. Place 3 has role 7, the same id and name as in the level ranking; the
        // others are 41, 42, 44 and 45.
        for (int place = 1; place <= 5; ++place)
            list.push_back({{"ranking", place},
                            {"roleId", place == 3 ? 7 : 40 + place},
                            {"name", names[place - 1]},
                            {"level", 50 - place},
                            {"occupation", 1 + place % 3},
                            {"sex", place % 2},
                            {"power", 90000 - 7000 * place},
                            {"exp", 0}});
        apply(Json::array({change("gladiators", list)}),
              Json::array({FakeServer::event("Ranking_List")}));
        app.step();
    }
    // Replaces the award states as a whole, so each tab of the hall has to be sent its own list.
    void hallStates(Json list) {
        apply(Json::array({change("awardStates", std::move(list))}),
              Json::array({FakeServer::event("Get_Acitivity_Award_State")}));
        app.step();
    }

    // Members are built in the order they are declared, so the zone is set up before kNow is
    // worked out; keep it first.
    FixedZone zone;
    const long long kNow = FixedZone::at(2027, 3, 10, 20, 15);
};

TEST_F(ActivityShots, OpeningEventsOnEachTab) {
    enterHub();
    auto* screen = add<mora::OpenActScene>();
    ASSERT_TRUE(screen);
    // No tab is tapped before this picture: the screen is shot on the tab it opens with.
    sevenDays();
    shot("220-opening-seven-day-tasks");
    // Indexed by tab number; 0 is no tab and 1 is already saved above, so both are left empty.
    const char* names[] = {"",
                           "",
                           "221-opening-recharge-days",
                           "222-opening-recharge-total",
                           "223-opening-spending",
                           "224-opening-level-rank"};
    for (int tab = 2; tab <= 5; ++tab) {
        tapIn(item(screen, "ListView_Btns", static_cast<size_t>(tab)), "Button_Item");
        // The tab is opened first and gets its data afterwards; only tab 5 needs the two level
        // holders.
        openData(tab == 5 ? Json::array({holder(1, 41, "紫霞仙子"), holder(2, 7, "测试者")})
                          : Json::array());
        shot(names[tab]);
    }
    tapIn(item(screen, "ListView_Btns", 6), "Button_Item");
    openData();
    // The arena ranking arrives as a message of its own, after the data the other tabs share.
    arenaBoard();
    shot("225-opening-arena-rank");
}

TEST_F(ActivityShots, TheAwardPickerOverASevenDayTask) {
    enterHub();
    auto* screen = add<mora::OpenActScene>();
    sevenDays();
    tapIn(item(screen, "ListView_Info", 2), "Get_Button");
    app.advance(0.5);
    tapIn(screen, "Award_2");
    // Makes sure the award is really marked as chosen, or the picture would show an untouched
    // picker.
    ASSERT_TRUE(screen->findDeep("Award_2")->findDeep("Select_Sprite")->isVisible());
    shot("226-award-picker");
}

TEST_F(ActivityShots, SevenDayTasks) {
    enterHub();
    add<mora::SevenDayLayer>();
    sevenDays();
    shot("227-seven-day-tasks");
}

TEST_F(ActivityShots, HallOnEachTab) {
    // The server is an hour old here. The window runs from two days before kNow to four days
    // after, March 8 to March 14, so it is open at the time of the picture.
    enterHub(3600, Json::array({{{"id", 102},
                                 {"start", kNow - 2 * kDay},
                                 {"end", kNow + 4 * kDay},
                                 {"isNew", true}}}));
    auto* hall = add<mora::ActivityLayer>();
    ASSERT_TRUE(hall);
    // The first card is bought at a midnight six days back, March 4; the second has buyTime 0 and
    // state -1, so the two cards differ in the picture.
    const long long midnight = FixedZone::at(2027, 3, 10, 0, 0);
    apply(Json::array(
              {change("monthCards", Json::array({{{"buyTime", midnight - 6 * kDay}, {"state", 1}},
                                                 {{"buyTime", 0}, {"state", -1}}}))}),
          Json::array({FakeServer::event("Get_MonthCard_Award_State")}));
    shot("230-hall-month-cards");

    struct Tab {
        const char* name;
        Json states;
    } tabs[] = {
        {"231-hall-fund", Json::array({claim(1, 0), claim(2, 0), claim(3, 1), claim(4, -1)})},
        {"232-hall-spending", Json::array({claim(10, 0), claim(11, 1), claim(12, -1)})},
        {"233-hall-recharge", Json::array({claim(6, 1), claim(7, -1)})},
        {"234-hall-login", Json::array({claim(14, 0), claim(15, 0), claim(16, 1)})},
    };
    // item counts from 1 and the first entry is the month cards, already saved, so tabs[0] is
    // entry 2 and tabs[3] is entry 5.
    for (size_t n = 0; n < std::size(tabs); ++n) {
        tapNode(item(hall, "Button_ListView", n + 2));
        hallStates(tabs[n].states);
        shot(tabs[n].name);
    }
    // The loop ends on the login tab with that tab's states, so the fund is opened again and its
    // own states are sent once more.
    tapNode(item(hall, "Button_ListView", 2));
    hallStates(tabs[0].states);
    tapIn(hall, "GoCharge_Button");
    shot("235-hall-fund-confirm");
}

}  // namespace
