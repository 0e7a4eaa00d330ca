// The hub's build, its summary, map text, buttons and the fights it hands to the battle layer.
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Startup.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleOfflineLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/soul/SoulShopLayer.h"
#include "src/tips/AttributeTipsLayer.h"
#include "src/tips/SystemTipsLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "src/update/UpdateCheckLayer.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;

// Each test calls enter() with a role, and a map where it matters, before build(), and only then
// uses hub or the widgets. Some repeat the pair in a loop to check several roles or maps in one
// run.
class MainSceneTest : public HubFixture {
protected:
    // A missing atlas is recorded as a failure naming the widget, and the empty string returned
    // lets the test go on instead of dereferencing null.
    std::string atlasText(const std::string& name) const {
        auto* t = app.find<engine::ui::TextAtlas>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // Counts direct children only, by dynamic_cast, so a subclass of T counts too and a T nested
    // deeper does not.
    template <class T>
    size_t childrenOf(engine::Node* parent) const {
        size_t n = 0;
        for (const auto& child : parent->getChildren()) n += dynamic_cast<T*>(child.get()) ? 1 : 0;
        return n;
    }
    // Searches from the battle layer down, so a label of the same name elsewhere in the scene is
    // not picked up. Both the layer and the label must exist.
    std::string battleTip() const {
        return engine::ui::seek<engine::ui::Text>(hub->battleLayer.get(), "Desc_Label")
            ->getString();
    }
    // Returns an index to hand to count(), not a number of events. Counting starts from zero at
    // this call, so make it before the action under test. The listener holds the counter by
    // shared_ptr, so it may fire after this fixture's own vector is gone.
    size_t eventsSeen(const std::string& name) {
        auto counter = std::make_shared<size_t>(0);
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            name, [counter](const engine::EventCustom&) { ++*counter; });
        counters_.push_back(counter);
        return counters_.size() - 1;
    }
    size_t count(size_t counter) const { return *counters_[counter]; }

private:
    // Only appended to, so an index from eventsSeen() stays valid while further counters are
    // added.
    std::vector<std::shared_ptr<size_t>> counters_;
};

TEST_F(MainSceneTest, FigureAndPortraitFollowClassAndSexMenMirrored) {
    // Sex 0 takes the "_m" art and is mirrored, sex 1 takes the "_f" art and is not. The head
    // frame follows the same two values as the figure.
    struct Case {
        int occupation, sex;
        const char* figure;
        const char* head;
        bool mirrored;
    } cases[] = {{1, 0, "player_warrior_m.png", "head_warrior_m.png", true},
                 {2, 1, "player_magician_f.png", "head_magician_f.png", false},
                 {3, 0, "player_taoist_m.png", "head_taoist_m.png", true}};
    for (const Case& c : cases) {
        Json role = baseRole();
        role["occupation"] = c.occupation;
        role["sex"] = c.sex;
        enter(role);
        build();
        auto* figure = app.find<engine::Sprite>("Role_Sprite");
        EXPECT_EQ(figure->getDisplayFrameName(), c.figure);
        EXPECT_EQ(figure->isFlippedX(), c.mirrored) << c.figure;
        EXPECT_EQ(app.find<engine::Sprite>("Player_Head")->getDisplayFrameName(), c.head);
        // Breathing: a little larger after 0.5 s, back at 1 s, smaller at 1.5 s (to a frame).
        app.advance(0.5);
        // The tolerance allows for a step ending a frame early or late, yet is a quarter of the
        // 0.01 swing being looked for, so a figure that stands still fails.
        EXPECT_NEAR(figure->getScale(), 1.01f, 2.5e-3);
        app.advance(1.0);
        EXPECT_NEAR(figure->getScale(), 0.98f, 2.5e-3);
        app.advance(0.5);
        // Two seconds after the build the cycle is complete: 1.01 at 0.5 s, 0.98 at 1.5 s, and its
        // own size again here.
        EXPECT_NEAR(figure->getScale(), 1.0f, 2.5e-3);
    }
}

TEST_F(MainSceneTest, BuildAddsItsLayersAnimationsAndFlights) {
    enter(baseRole());
    build();

    // Asserted because the lines below dereference current().
    ASSERT_TRUE(mora::SystemTipsLayer::current());
    EXPECT_EQ(mora::SystemTipsLayer::current()->getParent(), hub.get());
    // The three tips layers stack in a fixed order, system, attribute, rich, and all lie above the
    // update check at 10, so a tip is not covered by it.
    EXPECT_EQ(mora::SystemTipsLayer::current()->getLocalZOrder(), 100);
    EXPECT_EQ(mora::AttributeTipsLayer::current()->getLocalZOrder(), 101);
    EXPECT_EQ(mora::RichTipsLayer::current()->getLocalZOrder(), 102);
    ASSERT_EQ(childrenOf<mora::UpdateCheckLayer>(hub.get()), 1u);
    for (const auto& child : hub->getChildren())
        if (dynamic_cast<mora::UpdateCheckLayer*>(child.get())) {
            EXPECT_EQ(child->getLocalZOrder(), 10);
        }

    // The one battle layer, hidden, already counting towards its first request.
    ASSERT_TRUE(hub->battleLayer);
    EXPECT_EQ(hub->battleLayer->getParent(), hub.get());
    EXPECT_FALSE(hub->battleLayer->isVisible());
    EXPECT_EQ(childrenOf<mora::BattleLayer>(hub.get()), 1u);
    // And the offline summary beside it, hidden until a summary arrives.
    ASSERT_EQ(childrenOf<mora::BattleOfflineLayer>(hub.get()), 1u);
    for (const auto& child : hub->getChildren())
        if (dynamic_cast<mora::BattleOfflineLayer*>(child.get())) {
            EXPECT_FALSE(child->isVisible());
        }

    engine::Node* bag = app.find("Package_Button");
    // The stored position is in world space while the button's own is relative to its parent, so
    // it is converted before comparing.
    EXPECT_EQ(mora::packageBtnPos, bag->getParent()->convertToWorldSpace(bag->getPosition()));

    for (const char* button : {"Role_Sub_Button", "Battle_Button", "Skill_Button", "Mail_Button",
                               "Tripod_Button", "Arena_Button", "Soul_Button", "Activty_Button",
                               "Lottery_Button", "VIP_Button", "Gift_Button"})
        EXPECT_FALSE(badgeShown(button)) << button;

    // Each effect is looked up under its parent, not in the whole scene, because two rows share
    // the name "Firstcharge_Effect" and would otherwise find the same sprite.
    struct Loop {
        const char* parent;
        const char* sprite;
        const char* second;  // the frame shown in the second step
        float delay;
        int z;
    } loops[] = {{"main_power_title", "Attack_Effect", "fightingCapacity_02.png", 0.08f, 0},
                 {"Battle_Button", "Battle_Effect", "battle_02.png", 0.08f, 0},
                 {"Shop_Button", "Shop_Effect", "shop_02.png", 0.15f, 0},
                 {"Tripod_Button", "Tripod_Effect", "tripod_02.png", 0.05f, 0},
                 {"Panel_1", "Arena_Effect", "arena_02.png", 0.08f, 0},
                 {"Firstcharge_Button", "Firstcharge_Effect", "firstcharge_02.png", 0.15f, -1},
                 {"Charge_Button", "Charge_Effect", "charge_02.png", 0.15f, 0},
                 {"Soul_Button", "Soul_Effect", "soul_02.png", 0.08f, 0},
                 {"Sevendays_Button", "Firstcharge_Effect", "firstcharge_02.png", 0.15f, -1},
                 {"Guild_Button", "Guild_Effect", "family_02.png", 0.15f, 0}};
    // Times are offsets from the build. Advancing by the difference to the clock keeps frame
    // rounding from adding up: after advanceTo(0.075), advanceTo(0.12) moves on by about 0.045 s.
    // Call it with rising times only.
    const double built = app.director()->getTotalTime();
    auto advanceTo = [&](double t) { app.advance(built + t - app.director()->getTotalTime()); };
    // Gives null when the sprite is missing or of another type, which the loop below asserts on
    // before anything reads it.
    auto effect = [&](const Loop& loop) {
        return dynamic_cast<engine::Sprite*>(app.find(loop.parent)->findDeep(loop.sprite));
    };
    for (const Loop& loop : loops) {
        ASSERT_TRUE(effect(loop)) << loop.sprite;
        EXPECT_EQ(effect(loop)->getLocalZOrder(), loop.z) << loop.parent;
    }
    // Half way through its second frame, each loop shows that frame.
    for (float delay : {0.05f, 0.08f, 0.15f}) {
        // The delays are listed in rising order since the clock only goes forward. With a delay of
        // 0.08 the second frame lasts from 0.08 to 0.16 s, and 0.12 s is its middle, the point
        // furthest from either change.
        advanceTo(delay * 1.5);
        // Rows with another delay are skipped, as they may be in a different frame now. Comparing
        // floats with == works here because both sides come from the same literals.
        for (const Loop& loop : loops)
            if (loop.delay == delay) {
                EXPECT_EQ(effect(loop)->getDisplayFrameName(), loop.second) << loop.parent;
            }
    }

    // Three flights over the background, each waiting its own time before it sets off.
    engine::Node* background = app.find("Panel_BackGround");
    std::vector<engine::Node*> flights;
    std::vector<engine::Vec2> start;
    for (int tag = 1; tag <= 3; ++tag) {
        // The flights are told apart by tags 1 to 3, and the starts recorded here are what the
        // later positions are compared with.
        engine::Node* bird = background->getChildByTag(tag);
        ASSERT_TRUE(bird) << tag;
        // Each waits beyond the right edge, so it is out of view until it sets off.
        EXPECT_GT(bird->getPositionX(), background->getContentSize().width) << tag;
        flights.push_back(bird);
        start.push_back(bird->getPosition());
    }
    // At 2 s only the first has left. A waiting flight is not moved at all, so its position can be
    // compared exactly.
    advanceTo(2);
    EXPECT_NE(flights[0]->getPosition(), start[0]);
    EXPECT_EQ(flights[1]->getPosition(), start[1]);
    EXPECT_EQ(flights[2]->getPosition(), start[2]);
    advanceTo(5);
    // By 5 s the second is under way too, while the third still waits.
    EXPECT_NE(flights[1]->getPosition(), start[1]);
    EXPECT_EQ(flights[2]->getPosition(), start[2]);
    advanceTo(8.95);  // the first nearly across, at the upper left
    EXPECT_LT(flights[0]->getPositionX(), 0);
    EXPECT_GT(flights[0]->getPositionY(), start[0].y);
    advanceTo(10.5);  // both back at their starts, waiting for the next flight
    EXPECT_EQ(flights[0]->getPosition(), start[0]);
    EXPECT_EQ(flights[1]->getPosition(), start[1]);
    // The third had not left at 5 s and is out at 10.5 s, when the other two are home, so the
    // three do not fly in step.
    EXPECT_NE(flights[2]->getPosition(), start[2]);
}

TEST_F(MainSceneTest, SummaryShowsTheRoleAndItsExperience) {
    // A level counts as full when the experience reaches the maximum or the maximum is zero or
    // less. So 260 of 200 is held at 100%, and 199 of 200 still reads 99.5%. The label keeps the
    // real experience in front of the slash in both forms.
    struct Case {
        int exp, expMax;
        const char* label;
        float percent;
    } cases[] = {{200, 200, "200/已满级 (100%)", 100},
                 {260, 200, "260/已满级 (100%)", 100},
                 {199, 200, "199/200 (99.5%)", 99.5f},
                 {1, 3, "1/3 (33.3%)", 100.f / 3},
                 {0, 200, "0/200 (0.0%)", 0},
                 // A level without a maximum shows as full.
                 {5, 0, "5/已满级 (100%)", 100},
                 {0, -4, "0/已满级 (100%)", 100}};
    for (const Case& c : cases) {
        Json role = baseRole();
        role["exp"] = c.exp;
        role["exp_max"] = c.expMax;
        enter(role);
        build();
        EXPECT_EQ(text("Exp_Label"), c.label);
        // The tolerance is finer than the label's one decimal: for 1 of 3 the bar must hold
        // 33.333, and the 33.3 of the label would fail.
        EXPECT_NEAR(app.find<engine::ui::LoadingBar>("Exp_Progress")->getPercent(), c.percent, 1e-3)
            << c.label;
    }
    // These read the hub built by the last case. The cases alter only exp and exp_max, so the
    // other values are those of baseRole().
    EXPECT_EQ(text("Name_Label"), "测试者");
    EXPECT_EQ(atlasText("Level_Label"), "20");
    EXPECT_EQ(atlasText("Power_Label"), "1234");
    EXPECT_EQ(atlasText("Vip_Label"), "0");
    EXPECT_EQ(text("Gold_Label"), "5000");
    EXPECT_EQ(text("Gem_Label"), "88");
}

TEST_F(MainSceneTest, UpdateMainMovesTheSummaryAndSwapsTheChargeButton) {
    enter(baseRole());
    build();
    // One of the two charge buttons shows at a time, and the base role starts with the
    // first-charge offer.
    EXPECT_TRUE(app.find("Firstcharge_Button")->isVisible());
    EXPECT_FALSE(app.find("Charge_Button")->isVisible());

    // The store changes first; the hub redraws only when told.
    apply(Json::array({change("roleMerge", {{"level", 21},
                                            {"exp", 10},
                                            {"exp_max", 400},
                                            {"gold", 5120},
                                            {"gem", 90},
                                            {"power", 1300},
                                            {"vip", 2},
                                            {"chargeDouble", 0}})}));
    // Still the old gold, although the store already holds 5120.
    EXPECT_EQ(text("Gold_Label"), "5000");
    dispatch("Update_Main");
    EXPECT_EQ(atlasText("Level_Label"), "21");
    EXPECT_EQ(atlasText("Power_Label"), "1300");
    EXPECT_EQ(atlasText("Vip_Label"), "2");
    EXPECT_EQ(text("Gold_Label"), "5120");
    EXPECT_EQ(text("Gem_Label"), "90");
    // 10 of 400 is 2.5%, so both the experience and its new maximum were read again.
    EXPECT_EQ(text("Exp_Label"), "10/400 (2.5%)");
    // With chargeDouble at 0 the offer gives way to the ordinary button.
    EXPECT_FALSE(app.find("Firstcharge_Button")->isVisible());
    EXPECT_TRUE(app.find("Charge_Button")->isVisible());

    // An unclaimed first-charge reward brings the offer back.
    apply(Json::array({change("roleMerge", {{"chargeFirst", 1}})}));
    // Only chargeFirst has changed since the last redraw, so that value by itself is enough to
    // swap the buttons back.
    dispatch("Update_Main");
    EXPECT_TRUE(app.find("Firstcharge_Button")->isVisible());
    EXPECT_FALSE(app.find("Charge_Button")->isVisible());
}

TEST_F(MainSceneTest, MapTextFollowsTheBattleLayersFirstRequestOnANewMap) {
    enter(baseRole(), 0);
    build();
    // The player idles here already, so the label reads as arrived without waiting for a request.
    EXPECT_EQ(text("Map_Label"), "在[青石村郊]挂机中");

    // Another map: on the way until the battle layer asks for its first fight there.
    hub->showBattleLayer(1);
    EXPECT_TRUE(hub->battleLayer->isVisible());
    // The hub's map moves at once; the label says on the way until the request goes out.
    EXPECT_EQ(hub->mapLevel, 1);
    EXPECT_EQ(text("Map_Label"), "正赶往[落叶林]");
    app.advance(1.0);
    ASSERT_FALSE(server.requestsOf("setBattle").empty());
    // The default of -1 makes a request without a mapIndex fail instead of passing for a map.
    EXPECT_EQ(server.requestsOf("setBattle").back().args.value("mapIndex", -1), 1);
    // The stored map and the label change with the request: the new map is now the one the player
    // is on.
    EXPECT_EQ(mora::GlobalData::getInstance()->getLastLoginMapId(), 1);
    EXPECT_EQ(text("Map_Label"), "在[落叶林]挂机中");
}

TEST_F(MainSceneTest, MapTextNamesPKMapsAndNothingForOtherIds) {
    // Ids 111 and 118 are named from the PK maps, while 50 and -1 belong to no map and must give
    // an empty label, not a half-built sentence.
    struct Case {
        int mapId;
        const char* label;
    } cases[] = {{111, "在[尸王鬼洞]挂机中"}, {118, "在[时空荒野]挂机中"}, {50, ""}, {-1, ""}};
    for (const Case& c : cases) {
        enter(baseRole(), c.mapId);
        build();
        // The hub keeps an id it has no name for; only the label stays blank.
        EXPECT_EQ(hub->mapLevel, c.mapId);
        EXPECT_EQ(text("Map_Label"), c.label) << c.mapId;
    }
    // A PK map chosen while idling on an ordinary one.
    enter(baseRole(), 3);
    build();
    // The field is set directly, so hangsMapStatus() is called to redraw the label. The player
    // entered on map 3, hence the wording for being on the way.
    hub->mapLevel = 112;
    hub->hangsMapStatus();
    EXPECT_EQ(text("Map_Label"), "正赶往[血煞大殿]");
}

TEST_F(MainSceneTest, LockedFeaturesShowTheirGateAndOpenNothing) {
    struct Case {
        const char* button;
        int gate;
        const char* feature;
    } cases[] = {{"map_pk_btn", 12, "探索"},
                 {"Arena_Button", 15, "竞技战场"},
                 {"Soul_Button", 10, "天魂灵殿"},
                 {"Guild_Button", 17, "家族"}};
    for (const Case& c : cases) {
        // One level below the gate, exactly on it and well past it: for the arena 14, 15 and 20.
        // The middle one shows that the gate level itself is enough.
        for (int level : {c.gate - 1, c.gate, c.gate + 5}) {
            Json role = baseRole();
            role["level"] = level;
            enter(role);
            build();
            // Registered after build(), so events raised while building are not counted, and each
            // round gets a counter of its own.
            size_t checks = eventsSeen("Check_New_Tip");
            const size_t children = hub->getChildrenCount();
            // Cleared just before the tap, so what the build asked for is not mistaken for the
            // button's requests.
            server.clearRequests();
            ASSERT_TRUE(app.tap(c.button));
            auto shown = toasts();
            if (level < c.gate) {
                ASSERT_EQ(shown.size(), 1u) << c.button << " at " << level;
                // Only the feature's name and the level are looked for, which leaves the rest of
                // the sentence free to change.
                EXPECT_NE(shown[0].find(c.feature), std::string::npos) << shown[0];
                EXPECT_NE(shown[0].find(std::to_string(c.gate) + "级开启"), std::string::npos);
                EXPECT_EQ(count(checks), 0u);
            } else {
                EXPECT_TRUE(shown.empty()) << c.button << " at " << level;
                // Only the PK list's button raises the badge check before opening.
                EXPECT_EQ(count(checks), std::string(c.button) == "map_pk_btn" ? 1u : 0u);
            }
            // Below its gate nothing opens. Past it the soul button opens the soul shop, the
            // arena button the arena, which asks for its list, and the PK button the PK map,
            // asked for its list by the button and by the screen; the family button asks for
            // the own family, whose answer decides the screen.
            const bool opensShop = std::string(c.button) == "Soul_Button" && level >= c.gate;
            const bool opensArena = std::string(c.button) == "Arena_Button" && level >= c.gate;
            const bool opensPK = std::string(c.button) == "map_pk_btn" && level >= c.gate;
            // Exactly one layer more for the three buttons that open a screen, and none for the
            // family button, which waits for its answer.
            EXPECT_EQ(hub->getChildrenCount(),
                      children + (opensShop || opensArena || opensPK ? 1 : 0))
                << c.button;
            if (opensPK) {
                EXPECT_TRUE(hubChild<mora::PKMapLayer>());
            }
            EXPECT_EQ(server.requestsOf("getPKFightPlayer").size(), opensPK ? 2u : 0u) << level;
            if (opensShop) {
                EXPECT_TRUE(hubChild<mora::SoulShopLayer>());
            }
            if (opensArena) {
                EXPECT_TRUE(hubChild<mora::ArenaLayer>());
            }
            EXPECT_EQ(server.requestsOf("getArenaList").size(), opensArena ? 1u : 0u) << level;
            const bool asksFamily = std::string(c.button) == "Guild_Button" && level >= c.gate;
            EXPECT_EQ(server.requestsOf("openFamily").size(), asksFamily ? 1u : 0u) << level;
            // Anything the tap was not expected to send fails here. setBattle is let through
            // because the hidden battle layer sends it on its own timer.
            for (const auto& r : server.requests()) {
                if (r.op == "openFamily" || r.op == "getArenaList" || r.op == "getPKFightPlayer")
                    continue;
                EXPECT_EQ(r.op, "setBattle") << c.button;
            }
        }
    }
}

TEST_F(MainSceneTest, ButtonsWithoutTheirFeatureSayNotOpenYet) {
    enter(baseRole());
    build();
    // Each press must add one toast of its own; as earlier ones stay up, back() is the newest and
    // three remain at the end.
    for (const char* button : {"Counterpart_Button", "month_card", "Activty_Button"}) {
        ASSERT_TRUE(app.tap(button));
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), "暂未开放") << button;
    }
    EXPECT_EQ(toasts().size(), 3u);
}

TEST_F(MainSceneTest, BattleButtonShowsTheBattleLayerOnTheHubsMap) {
    enter(baseRole(), 2);
    build();
    ASSERT_TRUE(app.tap("Battle_Button"));
    EXPECT_TRUE(hub->battleLayer->isVisible());
    EXPECT_EQ(hub->battleLayer->getMapIndex(), 2);
    // The layer opens on the map the player is already on, so the label does not switch to being
    // on the way.
    EXPECT_EQ(text("Map_Label"), "在[毒蛇谷]挂机中");
}

TEST_F(MainSceneTest, OnlyTheFirstChatPressRaisesTheChatEvent) {
    enter(baseRole());
    build();
    // Counting starts after the build, with firstEnter still set. The first tap raises the event
    // and clears the flag, and the flag keeps the next two silent.
    size_t polls = eventsSeen("Get_Chat_Msg");
    ASSERT_TRUE(hub->firstEnter);
    ASSERT_TRUE(app.tap("Chat_Button"));
    EXPECT_EQ(count(polls), 1u);
    EXPECT_FALSE(hub->firstEnter);
    ASSERT_TRUE(app.tap("Chat_Button"));
    ASSERT_TRUE(app.tap("Chat_Button"));
    EXPECT_EQ(count(polls), 1u);
}

TEST_F(MainSceneTest, ForwardersHandFightsToTheOneBattleLayer) {
    enter(baseRole(), 0);
    build();
    // A plain pointer, usable only while the hub still has the layer as its child.
    mora::BattleLayer* battle = hub->battleLayer.get();

    hub->setArenaBattle(3, "对手", 30);
    EXPECT_TRUE(battle->isVisible());
    // The level is given as a number and the tip puts "Lv" in front, whereas the family boss below
    // gets its level as ready text.
    EXPECT_EQ(battleTip(), "下一场将PK玩家:对手 Lv30");
    // The fight is only prepared by the call; the battle layer sends the request within the next
    // second.
    app.advance(1.0);
    ASSERT_EQ(server.requestsOf("setArenaBattle").size(), 1u);
    EXPECT_EQ(server.requestsOf("setArenaBattle")[0].args.value("ranking", 0), 3);

    // Hidden again before each forwarder, so that each has to show the layer by itself.
    battle->setVisible(false);
    hub->setFamilyBossBattle(2, "守卫", "Lv40", "90000");
    EXPECT_TRUE(battle->isVisible());
    EXPECT_EQ(battleTip(), "下一场将挑战BOSS:守卫 Lv40");
    app.advance(1.0);
    ASSERT_EQ(server.requestsOf("startFamilyBoss").size(), 1u);
    EXPECT_EQ(server.requestsOf("startFamilyBoss")[0].args.value("position", 0), 2);

    battle->setVisible(false);
    hub->setPKFight(true, "仇人", 25);
    EXPECT_TRUE(battle->isVisible());
    EXPECT_EQ(battleTip(), "下一场将PK玩家:仇人 Lv25");

    battle->setVisible(false);
    hub->setRevengeFight(true);
    EXPECT_TRUE(battle->isVisible());

    // None of them moves the hub's map or makes a layer of its own.
    EXPECT_EQ(hub->mapLevel, 0);
    EXPECT_EQ(text("Map_Label"), "在[青石村郊]挂机中");
    EXPECT_EQ(childrenOf<mora::BattleLayer>(hub.get()), 1u);

    // With the battle layer gone they do nothing at all.
    battle->removeFromParent();
    // The step lets the removal take effect and the hub's reference become empty. The plain
    // pointer must not be used from here on.
    app.step();
    ASSERT_FALSE(hub->battleLayer);
    hub->setArenaBattle(1, "甲", 1);
    hub->setFamilyBossBattle(1, "乙", "Lv1", "1");
    hub->setRevengeFight(true);
    hub->setPKFight(true, "丙", 1);
    // The calls neither crash on the missing layer nor make a new one to take the fight.
    EXPECT_EQ(childrenOf<mora::BattleLayer>(hub.get()), 0u);
    EXPECT_FALSE(hub->battleLayer);
}

TEST_F(MainSceneTest, BackKeyOnTheDesktopAsksBeforeTheClientEndsAndMenuDoesNothing) {
    // Done before the hub is built and before any key is sent, so the hooks are in place for the
    // presses below.
    mora::Startup::installNativeHooks();
    enter(baseRole());
    build();
    auto dialogs = [this] { return childrenOf<mora::TipsBoxLayer>(hub.get()); };
    app.menu();
    EXPECT_EQ(dialogs(), 0u);

    // Two presses with no frame between them, the case in which a second dialog could slip in.
    app.back();
    app.back();
    app.step();
    ASSERT_EQ(dialogs(), 1u) << "a second press asks nothing more";
    // Rich text may be split into several runs, so they are joined before the sentence is
    // compared.
    std::string question;
    for (const auto& line : app.find("Msg_Panel")->getChildren())
        if (auto* rich = dynamic_cast<engine::ui::RichText*>(line.get()))
            for (const auto& run : rich->getElements()) question += run.text;
    EXPECT_EQ(question, "确定退出游戏吗？");
    ASSERT_TRUE(app.tap("Cancel_Button"));
    app.step();
    EXPECT_EQ(dialogs(), 0u);
    // Cancelling closes the dialog and leaves the client running, so the next back press can ask
    // again.
    EXPECT_FALSE(app.director()->isEnded());

    // Written just before the player confirms, to see whether the value outlives the end of the
    // client.
    engine::UserDefault::getInstance()->setIntegerForKey("lastServer", 3);
    app.back();
    app.step();
    ASSERT_TRUE(app.tap("Enter_Button"));
    EXPECT_TRUE(app.director()->isEnded());
    // Dropping the instance makes the next read come from a new one, so the 3 must have been
    // stored and not merely remembered.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lastServer"), 3);
}

TEST_F(MainSceneTest, SetRankingChangesNothing) {
    enter(baseRole());
    build();
    const size_t children = hub->getChildrenCount();
    const std::string map = text("Map_Label");
    // Compared with the values taken just before the call: no layer is added and the map text
    // stays.
    hub->setRanking();
    EXPECT_EQ(hub->getChildrenCount(), children);
    EXPECT_EQ(text("Map_Label"), map);
}

}  // namespace
