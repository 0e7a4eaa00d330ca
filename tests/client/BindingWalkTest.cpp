// Every button, tab and link of every screen reaches code when a player taps it, and every
// one of them is met on some screen the walk opens.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/ListView.h"
#include "src/create/CreateScene.h"
#include "src/game/activity/ActivityLayer.h"
#include "src/game/activity/SevenDayLayer.h"
#include "src/game/family/test/FamilyFixture.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/ActivityAnswers.h"
#include "tests/client/BindingWalk.h"
#include "tests/client/BindingWalkTable.h"
#include "tests/client/LoginTestFixture.h"
#include "tests/client/SkillTestStore.h"

namespace mora::test {
namespace {

class BindingWalkTest : public FamilyFixture {
protected:
    static Json walkRole() {
        Json role = baseRole();
        role["level"] = 80;
        role["vip"] = 3;
        role["gem"] = 5000;
        role["gold"] = 500000;
        return role;
    }
    // Pieces worn on every slot and a few in the bag, boxes, fragments and materials, souls
    // worn and held: enough that every card and its buttons have something to show.
    static void holdThings() {
        auto piece = [](int serverId, int templateId, int slot, int strengthen = 0) {
            return Json{{"serverId", serverId},
                        {"equipId", templateId},
                        {"slot", slot},
                        {"strengthenLevel", strengthen}};
        };
        Json equips = Json::array({piece(1, 101, 1, 3), piece(2, 2020, 2), piece(3, 120, 3),
                                   piece(4, 140, 4), piece(5, 130, 5), piece(6, 2060, 6),
                                   piece(7, 2070, 7), piece(8, 2060, 8), piece(9, 2070, 9),
                                   piece(11, 101, 0, 5), piece(12, 120, 0), piece(13, 2020, 0)});
        Json worn = Json::array(), bag = Json::array();
        for (const Json& e : equips) (e["slot"] == 0 ? bag : worn).push_back(e);
        Json tools = Json::array();
        for (int id :
             {1013, 1014, 1017, 1019, 1020, 1024, 1026, 1027, 1028, 1029, 1071, 1077, 1078, 1079})
            tools.push_back({{"toolsId", id}, {"quantity", 30}});
        auto soul = [](int serverId, int soulId, int slot, int level) {
            return Json{{"serverId", serverId},
                        {"soulId", soulId},
                        {"slot", slot},
                        {"level", level},
                        {"exp", 0},
                        {"soulGrade", 1},
                        {"rand", Json::array()},
                        {"basic", Json::array()}};
        };
        apply({change("equipBag", bag), change("wearEquip", worn), change("tools", tools),
               change("soulBag", Json::array({soul(21, 801, 0, 3), soul(22, 802, 0, 1)})),
               change("wearSoul", Json::array({soul(20, 801, 1, 5)}))});
    }
    // What the fake server answers the screens that ask before they draw. A role in a
    // family (job 1, the chairman) or in none.
    void answerScreens(int familyJob) {
        auto answer = [](std::vector<Json> changes, std::vector<Json> events) {
            return FakeServer::answerOf(std::move(changes), std::move(events));
        };
        const long long now = static_cast<long long>(app.epoch());
        server.onRequest("openMail", [=](const FakeServer::Request&) {
            auto fight = [now](int id, int kind, int side) {
                return Json{{"mailId", id},
                            {"mailType", kind},
                            {"createTime", now - 60},
                            {"readState", 2},
                            {"revengeType", side},
                            {"revengeNumber", 0},
                            {"sendId", 41},
                            {"sendName", "乙"},
                            {"sendOccupation", 2},
                            {"sendSex", 1},
                            {"sendPower", 4321},
                            {"equip", {{"serverId", 500 + id}, {"equipId", 1216}}}};
            };
            Json mails = Json::array({{{"mailId", 1},
                                       {"mailType", 1},
                                       {"createTime", now},
                                       {"readState", 2},
                                       {"title", ""},
                                       {"accessory", "1|1:100"}},
                                      fight(2, 4, 1),
                                      fight(3, 4, 2),
                                      fight(4, 5, 1)});
            return answer({FakeServer::change("mailList", mails)},
                          {FakeServer::event("Open_Mail")});
        });
        server.onRequest("openFamily", [=](const FakeServer::Request&) {
            if (familyJob == 0) return answer({}, {FakeServer::event("Have_Not_Join_Family")});
            return answer({FakeServer::change("myFamily", ownFamily(familyJob))},
                          {FakeServer::event("Open_Family")});
        });
        server.onRequest("familyBattleInit", [=](const FakeServer::Request&) {
            Json family = ownFamily(familyJob);
            family["fightCityId"] = 0;
            family["fightCityActor"] = "";
            const Json holders = Json::array({{{"familyId", 6}, {"name", "青龙会"}},
                                              {{"familyId", 0}, {"name", ""}},
                                              {{"familyId", 5}, {"name", "龙腾"}}});
            const Json none = Json::array({Json::array(), Json::array(), Json::array()});
            return answer({FakeServer::change("myFamily", family),
                           FakeServer::change(
                               "roleGuard",
                               {{"cishu", 0}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", 1}}),
                           FakeServer::change(
                               "familyBattle",
                               {{"serverTime", now}, {"holders", holders}, {"joiners", none}})},
                          {FakeServer::event("Family_Battle_Init")});
        });
        server.onRequest("getAllFamilyInfo", [=](const FakeServer::Request&) {
            return answer({FakeServer::change("familyList",
                                              Json::array({family(5, "龙腾", 12, 30, 0, 3),
                                                           family(6, "青龙会", 30, 30, 0, 2)}))},
                          {FakeServer::event("Get_All_FamilyInfo")});
        });
        server.onRequest("getFamilyMemberInfo", [=](const FakeServer::Request&) {
            return answer({FakeServer::change("familyMembers",
                                              Json::array({member(7, "测试者", familyJob),
                                                           member(8, "乙", 2), member(9, "丙")}))},
                          {FakeServer::event("Get_Family_MemberList")});
        });
        // The first award of each activity can be taken, the others not yet; the first month
        // card is bought, the second not.
        server.onRequest("getActivityAwardstate", [=](const FakeServer::Request&) {
            Json states = Json::array();
            for (int id : {1, 6, 10, 14}) states.push_back(activity::awardState(id, 1));
            return answer({FakeServer::change("awardStates", states)},
                          {FakeServer::event("Get_Acitivity_Award_State")});
        });
        server.onRequest("getMonthCardAwardState", [=](const FakeServer::Request&) {
            return answer(
                {FakeServer::change("monthCards", Json::array({activity::monthCard(now - 3600, 1),
                                                               activity::monthCard(0, -1)}))},
                {FakeServer::event("Get_MonthCard_Award_State")});
        });
        // Four of the warrior's lines learned, one of them a passive: the order screen has
        // skills to set.
        server.onRequest("getAllSkill", [](const FakeServer::Request&) {
            Json learned = Json::array();
            for (int id : {300003, 300101, 300201, 360001})
                learned.push_back({{"skillId", id}, {"exp", 0}});
            return skilltest::learnedAnswer(learned);
        });
        server.onRequest("getFamilyApplyerList", [=](const FakeServer::Request&) {
            return answer({FakeServer::change("familyApplyers", Json::array({member(11, "丁")}))},
                          {FakeServer::event("Get_Family_ApplyerList")});
        });
    }
    engine::Node* freshHub(int familyJob) {
        // The old hub goes before the singletons it listens to.
        app.run(engine::Scene::create());
        hub.reset();
        entry_test::resetClientSingletons();
        server.install();
        TranscodingSend::getInstance()->connectServer("game.test:9001");
        answerScreens(familyJob);
        // The role in a family has had its first recharge: the hub shows the plain recharge
        // button in place of the first-recharge one.
        Json role = walkRole();
        if (familyJob != 0) role["chargeDouble"] = 0;
        enter(role);
        holdThings();
        // The spending activity runs today, so the hall shows all five tabs.
        apply(Json::array({change("activityTimes", Json::array({activity::window(
                                                       102, now() - 3600, now() + 24 * 3600)}))}));
        build();
        // As the loading scene leaves it: the skill table read.
        skillHandler->setAllSkillInfo();
        app.advance(0.5);
        return hub.get();
    }
    // The role screen from the hub, then the taps named: a road whose buttons the walk has already
    // tapped once on another screen (the role sheet's soul button on another player's sheet, a
    // card's right button on a piece in the bag).
    engine::Node* roleThen(std::vector<std::string> taps) {
        engine::Node* base = freshHub(0);
        EXPECT_TRUE(app.tapIn(hub.get(), "Role_Button"));
        app.advance(0.4);
        for (const std::string& name : taps) {
            // On the newest screen on the hub that has it (a tip may lie over it), or on a
            // card the screen put over the scene.
            const engine::Node* root = app.scene();
            const auto& screens = hub->getChildren();
            for (auto it = screens.rbegin(); it != screens.rend(); ++it)
                if ((*it)->findDeep(name)) {
                    root = it->get();
                    break;
                }
            EXPECT_TRUE(app.tapIn(root, name)) << name;
            app.advance(0.4);
        }
        return base;
    }
    long long now() const { return static_cast<long long>(app.epoch()); }
    // The hub with a screen on it that no button of the game opens yet (the hub's buttons
    // for them say the feature is not open), as the screen's own test adds it.
    template <class Screen>
    engine::Node* hubWith() {
        engine::Node* base = freshHub(1);
        hub->addChild(Screen::create().get());
        app.step();
        return base;
    }
};

// The login road's layouts, walked from the login scene by the login fixture's test.
bool onLoginRoad(const std::string& layout) {
    for (const char* prefix : {"ui/login/", "ui/create/", "ui/update/", "ui/loading/"})
        if (layout.rfind(prefix, 0) == 0) return true;
    return false;
}

template <class Keys>
std::string listOf(const Keys& keys) {
    std::ostringstream out;
    for (const auto& key : keys) out << "\n  " << key.first << " " << key.second;
    return out.str();
}

// The walk's findings for the layouts `owns` accepts: no shown widget without a handler, every
// widget met unless the table names it or lists it as not walked yet, no listed one met
// after all, no table row naming nothing, no tap that threw.
void expectWalkedWhole(const BindingWalk& walk,
                       const std::function<bool(const std::string&)>& owns) {
    std::ostringstream unbound;
    for (const auto& [key, where] : walk.unbound())
        unbound << "\n  {\"" << key.first << "\", \"" << key.second << "\", \"?\"},  // " << where;
    EXPECT_TRUE(walk.unbound().empty()) << "shown without a handler:" << unbound.str();

    std::set<BindingWalk::Key> notWalked;
    for (const NotWalked& row : notWalkedYet())
        for (const char* widget : row.widgets) notWalked.insert({row.layout, widget});
    std::vector<BindingWalk::Key> neverShown, nowShown;
    for (const auto& key : walk.neverShown(owns))
        if (!notWalked.count(key)) neverShown.push_back(key);
    for (const auto& key : notWalked)
        if (owns(key.first) && (walk.wasShown(key) || !walk.listed().count(key)))
            nowShown.push_back(key);
    EXPECT_TRUE(neverShown.empty()) << neverShown.size() << " never shown:" << listOf(neverShown);
    EXPECT_TRUE(nowShown.empty()) << "reached now, or gone from the layouts; drop their rows:"
                                  << listOf(nowShown);
    EXPECT_TRUE(walk.staleRows().empty()) << "rows naming no widget:" << listOf(walk.staleRows());

    std::ostringstream failures;
    for (const std::string& f : walk.tapFailures()) failures << "\n  " << f;
    EXPECT_TRUE(walk.tapFailures().empty()) << failures.str();
}

TEST_F(BindingWalkTest, EveryShownButtonReachesCodeAndEveryButtonIsShown) {
    BindingWalk walk(app, intendedUnbound());
    walk.listLayouts();
    EXPECT_TRUE(walk.loadErrors().empty()) << walk.loadErrors().front();
    ASSERT_GT(walk.listed().size(), 400u);

    walk.crawl("hub", [this] { return freshHub(0); });
    walk.crawl("hub, in a family", [this] { return freshHub(1); });
    walk.crawl("the role's souls", [this] { return roleThen({"Soul_Button"}); });
    walk.crawl("strengthening a worn piece", [this] {
        return roleThen({"Weapon_Button", "Right_Button"});
    });
    // The hall's tabs are cells of one kind, which the walk taps as one: each tab is walked
    // from a hall opened on it.
    for (size_t tab = 0; tab < 5; ++tab)
        walk.crawl("the activity hall, tab " + std::to_string(tab + 1), [this, tab] {
            engine::Node* base = hubWith<ActivityLayer>();
            auto* tabs = hub->findDeep<engine::ui::ListView>("Button_ListView");
            EXPECT_TRUE(tabs && tab < tabs->getItems().size());
            if (tabs && tab < tabs->getItems().size()) {
                app.touchAt(engine::test::TestApp::centreOf(tabs->getItems()[tab].get()));
                app.step();
            }
            return base;
        });
    walk.crawl("the seven-day tasks", [this] {
        engine::Node* base = hubWith<SevenDayLayer>();
        // One task to claim, one claimed, one whose places are gone.
        apply(Json::array({change("sevenDay", Json::array({activity::sevenDayTask(1, 3, 0),
                                                           activity::sevenDayTask(2, 50, 1),
                                                           activity::sevenDayTask(3, 100, 2)}))}),
              Json::array({FakeServer::event("Get_Start_State")}));
        app.step();
        return base;
    });

    expectWalkedWhole(walk, [](const std::string& l) { return !onLoginRoad(l); });
}

class BindingWalkLoginTest : public login_test::LoginFixture {
protected:
    // The login menu of a returning player with the server list in, on the channel given
    // (the Tencent channel "TC" has its own two buttons).
    engine::Node* freshLogin(const std::string& channel) {
        setChannel(0, channel);
        saveAccount("mora01", "123456");
        lookup.script({{200, std::string(kLoginAddress) + "\r\n"}});
        startUntilAddress();
        pushServers(login_test::serverList(3));
        app.step(3);
        return scene();
    }
};

TEST_F(BindingWalkLoginTest, TheLoginRoadsButtonsReachCodeAndAreAllShown) {
    BindingWalk walk(app, intendedUnbound());
    walk.listLayouts();
    walk.crawl("login", [this] { return freshLogin("Test"); });
    walk.crawl("login on the Tencent channel", [this] { return freshLogin("TC"); });
    walk.crawl("role creation", [this] {
        app.run(mora::CreateScene::create());
        return app.scene();
    });

    expectWalkedWhole(walk, onLoginRoad);
}

}  // namespace
}  // namespace mora::test
