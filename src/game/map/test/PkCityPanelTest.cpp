// The PK cities on the loaded PK map layout, through real touches on the headless engine with
// the device clock stepped: the city frames by the role's level and power, what a tap opens
// in each exploration state, the city dialog's choice and tests, the speed-up price, the
// countdown, its reward button and the reward panel, and what the panel's clear() removes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PKMapTipLayer.h"
#include "src/game/map/PKSpeedUpTips.h"
#include "src/game/map/PkCityPanel.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/RichToasts.h"
#include "tests/support/ChildOf.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using engine::test::childOf;
using FS = mora::test::FakeServer;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;
namespace ui = engine::ui;

// Cases feed role changes and events in through apply() or explore(), step the engine, then read
// widgets, toasts and recorded requests. Frames are stepped by hand, so a helper that touches or
// applies something also steps where the result must show at once.
class PkCityPanelTest : public ::testing::Test {
protected:
    // The singletons are cleared first so nothing from an earlier case remains, and the server is
    // installed before the connection is opened. The role must exist before a panel reads it. The
    // toast layer sits in the scene because the refusals are checked through the toasts on screen.
    PkCityPanelTest() {
        reset();
        engine::FileUtils::getInstance()->addSearchPath("res/");
        engine::test::HeadlessRender::useGeneratedAssets();
        server.install();
        mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
        apply({FS::change(
            "role",
            {{"roleId", 7}, {"name", "勇士"}, {"level", 10}, {"power", 1200}, {"gem", 100}})});
        mora::pkHandler = mora::PKMapDataHandler::getInstance();
        scene = engine::Scene::create();
        toasts = mora::RichTipsLayer::create();
        scene->addChild(toasts.get(), mora::RichTipsLayer::kZOrder);
        app.run(scene.get());
        alignClock();
    }
    // The panel goes before the singletons. Left to member destruction it would outlive this body
    // and be torn down after the data handler and global data had already been destroyed.
    ~PkCityPanelTest() override {
        panel.reset();
        reset();
    }
    static void reset() {
        mora::PKMapDataHandler::destroyInstance();
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
    }
    // Wraps the changes in the envelope of a server answer and sends it through the real parser. A
    // failed ASSERT here leaves only this helper, so the calling case carries on after the
    // reported failure.
    static void apply(const std::vector<Json>& changes, const std::vector<Json>& events = {}) {
        Json answer = {{"seq", 0}, {"changes", changes}, {"events", events}};
        std::string error;
        auto parsed = mora::WireAnswer::parse(answer.dump(), &error);
        ASSERT_TRUE(parsed) << error;
        parsed->apply();
    }
    // Fields left out keep their values, which cases rely on: raising the level to 30 leaves the
    // power at 11999.
    static void role(const Json& fields) { apply({FS::change("roleMerge", fields)}); }
    // Drops the fraction, so 1001.05 and 1001.90 both give 1001. End times built from it stay
    // exact only while the frames that follow remain within that second.
    long long now() const { return static_cast<long long>(app.epoch()); }
    // Just past a whole second, so the few frames a case steps stay inside it.
    void alignClock() { app.setEpoch(std::floor(app.epoch()) + 1.05); }
    // The exploration keys as the service writes them, then its event.
    void explore(int map, long long end, int finish) {
        // Values go in as decimal strings. The merge alone would not tell an open panel anything;
        // it is the event beside it that makes the panel read the keys again.
        apply({FS::change("roleMerge", {{"extend",
                                         {{"map", std::to_string(map)},
                                          {"end_time", std::to_string(end)},
                                          {"finish", std::to_string(finish)}}}})},
              {FS::event("exploration_change")});
        app.step();
    }
    // Role fields that decide the opening state must be set before this call, since setUp() reads
    // them. The layout is already in the scene when the panel is built on it.
    void open() {
        screen = engine::Layer::create();
        engine::RefPtr<engine::Node> layout = ui::LayoutReader::load("ui/map/PkMapScene");
        screen->addChild(layout.get());
        root = layout.get();
        scene->addChild(screen.get());
        panel = std::make_unique<mora::PkCityPanel>(screen.get(), root);
        panel->setUp();
        app.step();
    }
    // Indexes start at 1 and match map ids from 111: city 2 is map 112, city 3 is map 113.
    engine::Node* city(int index) const {
        return root->findDeep("Map_Panel")->getChildByName(mora::formatted("City_Node_%d", index));
    }
    // City_Normal exists under each city node, so the touch is looked up within one city and not
    // across the whole map.
    void tapCity(int index) {
        ASSERT_TRUE(app.tapIn(city(index), "City_Normal"));
        app.step();
    }
    void tapIn(engine::Node* under, const std::string& name) {
        ASSERT_TRUE(under);
        ASSERT_TRUE(app.tapIn(under, name)) << name;
        app.step();
    }
    static std::string text(engine::Node* under, const std::string& name) {
        auto* t = dynamic_cast<ui::Text*>(under->findDeep(name));
        return t ? t->getString() : "<none>";
    }
    // Reads the node's own flag, not that of its parents, and needs the node to exist.
    static bool shown(engine::Node* under, const std::string& name) {
        return under->findDeep(name)->isVisible();
    }
    Strings tips() const { return mora::test::shownToastTexts(); }
    // Requests are filtered by code: 106 starts an exploration, 107 speeds it up and 108 collects
    // the reward. They accumulate over the case, so counts include earlier taps.
    std::vector<FS::Request> packages(int code) const {
        std::vector<FS::Request> out;
        for (const auto& r : server.requestsOf("package"))
            if (r.code == code) out.push_back(r);
        return out;
    }

    engine::test::TestApp app;
    FS server;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<mora::RichTipsLayer> toasts;
    engine::RefPtr<engine::Layer> screen;
    // Not owned: the node lives as a child of screen, so it is valid only while screen holds it.
    engine::Node* root = nullptr;
    std::unique_ptr<mora::PkCityPanel> panel;
};

TEST_F(PkCityPanelTest, CitiesTakeTheirFramesByLevelAndPowerAndALockedOneStillOpensItsDialog) {
    // City 2 is met on level but misses its power of 12000 by one, so a frame that looked at the
    // level alone would show it as open.
    role({{"level", 20}, {"power", 11999}});
    open();
    auto frame = [&](int index) {
        return dynamic_cast<ui::Button*>(city(index)->findDeep("City_Normal"))
            ->getNormalTextureName();
    };
    EXPECT_EQ(frame(1), "map_111_normal.png");
    EXPECT_EQ(frame(2), "map_112_disable.png");  // level 20, power short by 1
    EXPECT_EQ(frame(8), "map_118_disable.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(city(5)->findDeep("Name_Title"))->getDisplayFrameName(),
              "maptitle_115.png");
    EXPECT_FALSE(shown(root, "Current_Map"));

    // City 3 lacks both: its dialog shows the needs, and Enter names the level first.
    tapCity(3);
    auto* dialog = childOf<mora::PKMapTipLayer>(screen.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "Level_Label"), "1.等级>=30");
    EXPECT_EQ(text(dialog, "Fight_Label"), "2.战斗力>=22000");
    EXPECT_EQ(
        dynamic_cast<engine::Sprite*>(dialog->findDeep("Title_Sprite"))->getDisplayFrameName(),
        "maptitle_113.png");
    tapIn(dialog, "Enter_Button");
    role({{"level", 30}});
    tapIn(dialog, "Enter_Button");
    // Both taps hit the same open dialog. At level 20 the level need of 30 fails first; at level
    // 30 the check moves on to 11999 against 22000. The role is therefore read at each tap, not
    // kept from opening.
    EXPECT_EQ(tips(), (Strings{"需要等级30或以上才能进入", "需要22000战斗力或以上才能进入"}));
    EXPECT_TRUE(packages(106).empty());
    EXPECT_TRUE(childOf<mora::PKMapTipLayer>(screen.get()));
}

TEST_F(PkCityPanelTest, TheDialogPreviewsTheRewardAndItsBoxesAreOneChoiceWithThePrice) {
    open();
    tapCity(1);
    auto* dialog = childOf<mora::PKMapTipLayer>(screen.get());
    ASSERT_TRUE(dialog);
    // Seven entries, the weights not shown: names and counts of city 111's reward.
    auto* list = dynamic_cast<ui::ListView*>(dialog->findDeep("reward_view"));
    // The pointer is not checked before use, so a layout without reward_view would crash here and
    // not merely fail.
    ASSERT_EQ(list->getItems().size(), 7u);
    EXPECT_EQ(text(list->getItem(2), "Number_Label"), "3");
    auto box = [&](int n) {
        return dynamic_cast<ui::CheckBox*>(dialog->findDeep(mora::formatted("CheckBox_%d", n)));
    };
    auto chosen = [&] {
        return std::vector<bool>{box(1)->isSelected(), box(2)->isSelected(), box(3)->isSelected()};
    };
    // Option 1 is chosen on opening and the price label already agrees with it, before any box has
    // been touched.
    EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(text(dialog, "use_gold"), "4");
    tapIn(dialog, "CheckBox_3");
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(text(dialog, "use_gold"), "24");
    tapIn(dialog, "CheckBox_3");  // the chosen one again stays chosen
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    // The boxes are only the display; this is the value the dialog keeps, and it must agree with
    // them after the repeated tap.
    EXPECT_EQ(dialog->chosenOption(), 3);

    // A cell opens the tools card on the list's panel.
    app.touchAt(app.centreOf(list->getItem(0)));
    app.step();
    EXPECT_TRUE(childOf<mora::ToolsTipsLayer>(dialog->findDeep("Panel_Main")));
}

TEST_F(PkCityPanelTest, WithTenGemsOptionTwoStartsAndOptionThreeIsRefused) {
    // Ten gems lie between the prices: option 3 costs 24 and is refused, while option 2 is within
    // reach.
    role({{"gem", 10}});
    open();
    tapCity(1);
    auto* dialog = childOf<mora::PKMapTipLayer>(screen.get());
    tapIn(dialog, "CheckBox_3");
    tapIn(dialog, "Enter_Button");
    EXPECT_EQ(tips(), Strings{"元宝不足"});
    EXPECT_TRUE(packages(106).empty());
    // The refusal left the dialog open, so the same pointer is still good and the choice can be
    // changed in place.
    tapIn(dialog, "CheckBox_2");
    // A successful start removes the dialog, after which the raw pointer may dangle. The weak one
    // can still be asked whether the object is gone.
    engine::WeakPtr<mora::PKMapTipLayer> alive(dialog);
    tapIn(dialog, "Enter_Button");
    ASSERT_EQ(packages(106).size(), 1u);
    // The whole text is compared, so field order and line breaks count too. City 1 is sent as map
    // id 111, not as its index.
    EXPECT_EQ(packages(106)[0].text, "{\n\"role_id\":7,\n\"map_id\":111,\n\"type\":2\n}\n");
    EXPECT_FALSE(alive.get());
}

TEST_F(PkCityPanelTest, ARunningExplorationCountsDownOnItsCityAndTapsAskForTheSpeedUpPrice) {
    open();
    explore(112, now() + 7200, 0);
    // The map id 112 from the role's keys becomes index 2.
    ASSERT_EQ(panel->currentIndex(), 2);
    EXPECT_TRUE(shown(root, "Current_Map"));
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(root->findDeep("Current_Map"))->getDisplayFrameName(),
              "maptitle_112.png");
    EXPECT_TRUE(shown(city(2), "pk_effect"));
    EXPECT_EQ(text(city(2), "count_down"), "02:00:00");
    app.advance(1);
    EXPECT_EQ(text(city(2), "count_down"), "01:59:59");

    // Another city names the running one.
    tapCity(5);
    EXPECT_EQ(tips(), Strings{"正在血煞大殿探索中"});
    EXPECT_FALSE(childOf<mora::PKMapTipLayer>(screen.get()));

    // The price of the time left, fixed at opening.
    struct Case {
        // One gem for each started 120 seconds: 7200 / 120 is exactly 60, one second more starts
        // another block and gives 61, and 121 gives 2 where 120 gives 1.
        long long left, price;
    } cases[] = {{7200, 60}, {7201, 61}, {121, 2}, {120, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // Without this a step could cross into the next second, and 7201 seconds left would be
        // priced as 7200, giving 60 instead of 61.
        alignClock();
        explore(112, now() + c.left, 0);
        tapCity(2);
        auto* dialog = childOf<mora::PKSpeedUpTips>(screen.get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(text(dialog, "use_gem"), std::to_string(c.price));
        // Two seconds move 7201 to 7199 and 121 to 119, each across a price step. A label that was
        // recalculated would fall to 60 and 1.
        app.advance(2);
        EXPECT_EQ(text(dialog, "use_gem"), std::to_string(c.price));
        tapIn(dialog, "Close_Button");
    }
    // A countdown of more than a day shows its whole hours.
    explore(112, now() + 100 * 3600 + 5, 0);
    // 360005 seconds are 100 hours and 5 seconds; folding into days would show 04:00:05.
    EXPECT_EQ(text(city(2), "count_down"), "100:00:05");
}

TEST_F(PkCityPanelTest, TheSpeedUpNeedsItsGemsThenSaysDoneAtOnce) {
    // Two hours left cost 60 gems, so 59 is the largest amount that must still be refused.
    role({{"gem", 59}});
    open();
    explore(111, now() + 7200, 0);
    tapCity(1);
    auto* dialog = childOf<mora::PKSpeedUpTips>(screen.get());
    tapIn(dialog, "Finish_Button");
    EXPECT_EQ(tips(), Strings{"元宝不足"});
    EXPECT_TRUE(packages(107).empty());
    role({{"gem", 60}});
    // The dialog opened with 59 gems accepts the 60 now held, so the balance is checked at the tap
    // while the price stays as opened.
    tapIn(dialog, "Finish_Button");
    ASSERT_EQ(packages(107).size(), 1u);
    EXPECT_EQ(packages(107)[0].text, "{\n\"role_id\":7\n}\n");
    // The second toast appears before any answer has been applied: success is announced on
    // sending. The first is listed because shown toasts accumulate.
    EXPECT_EQ(tips(), (Strings{"元宝不足", "加速完成"}));
    EXPECT_FALSE(childOf<mora::PKSpeedUpTips>(screen.get()));

    // The answer's end has passed: ready at the first tick, one countdown on the node.
    explore(111, now() - 1, 0);
    EXPECT_TRUE(shown(city(1), "reward_btn"));
    EXPECT_FALSE(shown(city(1), "pk_effect"));
    EXPECT_EQ(text(city(1), "count_down"), "");
    EXPECT_EQ(city(1)->getNumberOfRunningActions(), 1u);  // the reward animation alone
}

TEST_F(PkCityPanelTest, AtZeroTheCityOffersItsRewardAndEveryTapAsksToCollectFirst) {
    open();
    explore(111, now() + 3, 0);
    // Of the three seconds one is left, which still counts as running and keeps the reward button
    // hidden.
    app.advance(2);
    EXPECT_EQ(text(city(1), "count_down"), "00:00:01");
    EXPECT_FALSE(shown(city(1), "reward_btn"));
    // Slightly more than a second, so that the next tick is surely reached and finds the end time
    // arrived.
    app.advance(1.05);
    EXPECT_TRUE(shown(city(1), "reward_btn"));
    EXPECT_FALSE(shown(city(1), "pk_effect"));
    EXPECT_EQ(text(city(1), "count_down"), "");
    // Another second in the finished state must not bring the countdown back or change what a tap
    // does.
    app.advance(1);
    // City 1 holds the reward and city 4 does not, yet both give the same reminder and neither
    // opens a dialog.
    for (int index : {1, 4}) tapCity(index);
    EXPECT_EQ(tips(), (Strings{"请先领取奖励", "请先领取奖励"}));

    tapIn(city(1), "reward_btn");
    tapIn(city(1), "reward_btn");
    // The button stays usable until an answer changes the state, so two taps send two requests.
    ASSERT_EQ(packages(108).size(), 2u);
    EXPECT_EQ(packages(108)[1].text, "{\n\"role_id\":7\n}\n");

    // Collected: the city is idle again and a tap opens its dialog.
    explore(111, now() - 1, 1);
    // With finish at 1 the past end time no longer matters, and there is no current city.
    EXPECT_EQ(panel->currentIndex(), std::nullopt);
    EXPECT_FALSE(shown(city(1), "reward_btn"));
    EXPECT_FALSE(shown(root, "Current_Map"));
    // Hiding the button is not enough: its animation has to be stopped as well, or one action
    // would still run on the node.
    EXPECT_EQ(city(1)->getNumberOfRunningActions(), 0u);
    tapCity(1);
    EXPECT_TRUE(childOf<mora::PKMapTipLayer>(screen.get()));
}

TEST_F(PkCityPanelTest, OpeningOnAnEndedUncollectedExplorationShowsTheRewardAtOnce) {
    // The keys are set before the panel exists and no exploration_change is sent, so the result
    // must come from setUp() alone.
    role(
        {{"extend", {{"map", "113"}, {"end_time", std::to_string(now() - 600)}, {"finish", "0"}}}});
    open();
    EXPECT_EQ(panel->currentIndex(), 3);
    EXPECT_TRUE(shown(city(3), "reward_btn"));
    EXPECT_FALSE(shown(city(1), "reward_btn"));
}

TEST_F(PkCityPanelTest, EndEqualToNowAndStatesWithoutACurrentCityOpenTheDialog) {
    // The cases without end_time get theirs in the loop, where the clock has just been aligned.
    struct Case {
        const char* what;
        Json extend;
    } cases[] = {
        {"end equal to now", {{"map", "111"}, {"finish", "0"}}},
        {"a future end after a collection", {{"map", "111"}, {"finish", "1"}}},
        {"a future end on no city", {{"map", "5"}, {"finish", "0"}}},
        {"no keys at all", Json::object()},
        {"keys that are no numbers", {{"map", "x"}, {"end_time", "soon"}, {"finish", "-"}}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alignClock();
        Json extend = c.extend;
        // An end built with the table would be stale by the time its case runs. The case without
        // keys must stay empty, and the one with "soon" keeps its text.
        if (!extend.empty() && !extend.contains("end_time"))
            extend["end_time"] =
                std::to_string(std::string(c.what) == "end equal to now" ? now() : now() + 600);
        // A whole role record is sent here: with a merge the previous case's map and end_time
        // would still be present when "no keys at all" runs.
        apply(
            {FS::change(
                "role",
                {{"roleId", 7}, {"level", 10}, {"power", 1200}, {"gem", 100}, {"extend", extend}})},
            {FS::event("exploration_change")});
        app.step();
        // City 2 is tapped while two cases name map 111. Had either counted as running or
        // uncollected, a toast would have appeared in place of the dialog.
        tapCity(2);
        auto* dialog = childOf<mora::PKMapTipLayer>(screen.get());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(tips().empty());
        // Removed before the next round, so that childOf() cannot find this dialog and pass for
        // one that failed to open.
        dialog->close();
        app.step();
    }
}

TEST_F(PkCityPanelTest, TheRewardPanelShowsTheCollectedItemsAndClearRemovesOnlyThePanelsListeners) {
    open();
    int others = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    // A second listener on the same event, outside the panel. It shows whether clear() takes off
    // its own listeners or clears the event for everybody.
    events.addCustomListener("Update_Exploration", [&](const engine::EventCustom&) { ++others; });

    // The text has no "id|count" pair, so no reward panel opens, although the event itself is
    // still delivered.
    apply({FS::change("message", {{"key", "Get_Item"}, {"text", "1#10"}})},
          {FS::event("Update_Exploration")});
    app.step();
    EXPECT_FALSE(childOf<mora::ToolsGetLayer>(screen.get()));

    // Two entries parted by a comma, the second with its own "1#" prefix, become two cells.
    apply({FS::change("message", {{"key", "Get_Item"}, {"text", "1#1020|5,1#1078|2"}})},
          {FS::event("Update_Exploration")});
    app.step();
    auto* got = childOf<mora::ToolsGetLayer>(screen.get());
    ASSERT_TRUE(got);
    EXPECT_EQ(dynamic_cast<ui::ListView*>(got->findDeep("Get_ListView"))->getItems().size(), 2u);
    EXPECT_FALSE(shown(got, "Back_Button"));
    tapIn(got, "Reward_Button");
    EXPECT_EQ(tips(), Strings{"领取成功"});
    EXPECT_FALSE(childOf<mora::ToolsGetLayer>(screen.get()));

    panel->clear();
    apply({FS::change("message", {{"key", "Get_Item"}, {"text", "1#1020|5"}})},
          {FS::event("Update_Exploration")});
    // This sends exploration_change, the other event the panel listened to. A listener left behind
    // would set the current city to 1.
    explore(111, now() + 600, 0);
    EXPECT_FALSE(childOf<mora::ToolsGetLayer>(screen.get()));
    EXPECT_EQ(panel->currentIndex(), std::nullopt);
    // Two events before clear() and one after it: the outside listener received all three.
    EXPECT_EQ(others, 3);
}

TEST_F(PkCityPanelTest, ANoisyRewardStringBuildsNoCellAndNeverCrashes) {
    // Among these are an empty text, separators with nothing between them, a number too large for
    // 64 bits, a count of 0 and bytes that are not valid UTF-8.
    for (const char* noise : {"", "####||||", "1#|:,,:", "1#99999999999999999999|3:5", "9#1020|3:1",
                              "1#1020|0:100", "\xff\xfe#1|"}) {
        SCOPED_TRACE(noise);
        auto dialog = mora::PKMapTipLayer::create();
        screen = engine::Layer::create();
        scene->addChild(screen.get());
        screen->addChild(dialog.get());
        dialog->createLayerMenu({111, "尸王鬼洞", 10, 1200, noise});
        app.step();
        EXPECT_TRUE(
            dynamic_cast<ui::ListView*>(dialog->findDeep("reward_view"))->getItems().empty());
        // Each round has a screen of its own, removed here so that dialogs do not pile up in the
        // scene.
        screen->removeFromParent();
    }
}

}  // namespace
