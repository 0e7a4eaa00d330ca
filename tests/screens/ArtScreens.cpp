// Screenshots of the first wave's screens, each in a fixed state, for looking the art over:
// PNG files of 1152 x 768 in the folder that MORA_ART_SCREENS names. The art_screenshots
// target builds and runs this; it is no test of behaviour (the client tests are).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextField.h"
#include "native/store/GlobalData.h"
#include "src/create/CreateScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/login/RegisterLayer.h"
#include "src/moraDefine.h"
#include "src/moraFilename.h"
#include "src/moraVersion.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"
#include "src/update/AnnounceLayer.h"
#include "src/update/UpdateLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/client/LoginTestFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/HeadlessRender.h"

namespace {

using mora::test::FakeServer;
using Json = nlohmann::json;

using artshots::save;

// Every test drives the client through app and saves what render holds; shot is the one place
// where a frame passes before the picture is written.
class LoginShots : public login_test::LoginFixture {
protected:
    // The login menu with a server chosen, as a returning player sees it.
    void menu(int servers = 12) {
        // The client has to be running before a server list can reach it, so the order is start,
        // push, then three steps for the menu to take the list in.
        startUntilAddress();
        // The pairs are built from the count and always use the last two numbers: 12 servers give
        // {12, 0} and {11, 2}, 64 give {64, 0} and {63, 2}. A count below 2 would make the second
        // pair point below server 1.
        pushServers(login_test::serverList(servers, {{servers, 0}, {servers - 1, 2}}));
        app.step(3);
    }
    void shot(const std::string& name) {
        // One frame passes first, so that whatever the last tap or added child changed is in the
        // picture.
        app.step();
        save(render, name);
    }
    engine::test::HeadlessRender render;
};

TEST_F(LoginShots, LoginAndItsBoards) {
    // The channel is set before menu(), because menu() starts the client.
    setChannel(0);
    // 64 servers instead of the default 12, so that the list in the second picture is a long one.
    menu(64);
    shot("01-login");
    // A failed tap ends the test here, so the login menu is not saved under the server list's
    // name.
    ASSERT_TRUE(app.tap("Area_Button"));
    shot("02-server-list");
}

TEST_F(LoginShots, Account) {
    setChannel(0);
    // Stored before menu() starts the client, so the account is already there when the login
    // screen comes up.
    saveAccount("mora01", "123456");
    menu();
    ASSERT_TRUE(app.tap("Account_Button"));
    shot("03-account");
}

TEST_F(LoginShots, Registration) {
    setChannel(8);
    menu();
    auto layer = mora::RegisterLayer::create();
    // The layer is put straight on the running scene and not opened by a button, so this picture
    // doesn't depend on the way to it.
    scene()->addChild(layer);
    app.step();
    layer->findDeep<engine::ui::TextField>("Account_TextField")->setString("newhero");
    shot("04-registration");
}

TEST_F(LoginShots, CreationPerClass) {
    // Creation runs as a scene of its own, so menu() and a server list are not needed here.
    app.run(mora::CreateScene::create());
    // All six pictures come from one scene: each tap only changes the choice, and the button's
    // name also gives the file its name.
    for (const char* button : {"Warrior_M_Button", "Warrior_F_Button", "Magician_M_Button",
                               "Magician_F_Button", "Taoist_M_Button", "Taoist_F_Button"}) {
        ASSERT_TRUE(app.tap(button));
        std::string name = button;
        // Cuts off "_Button", which is 7 characters long; a button without that ending would lose
        // part of its real name.
        name = name.substr(0, name.size() - 7);  // "Warrior_M"
        // Lowers the letters and turns the underscore into a hyphen: "Warrior_M" becomes
        // "warrior-m", saved as 05-create-warrior-m.
        for (char& c : name) c = char(std::tolower(c == '_' ? '-' : c));
        shot("05-create-" + name);
    }
}

TEST_F(LoginShots, AnnouncementBoard) {
    menu();
    // Set before the board is created, so the text is there whenever the board reads it. It holds
    // three blocks, each opened by "#{t=[...]}" and closed by a "#" on its own line, with
    // {r=[...]} and {y=[...]} around single words inside.
    mora::GlobalData::getInstance()->setAnnouncement(
        "#{t=[公告]}\r\n欢迎{r=[各位侠士]}来到新服！\r\n开服七日，挂机经验{y=[翻倍]}。\r\n"
        "请勿轻信陌生人的交易信息。\r\n#\r\n#{t=[活动]}\r\n{y=[首充礼包]}今日开放\r\n#\r\n"
        "#{t=[维护]}\r\n明日 06:00 至 08:00 停服维护\r\n#\r\n");
    auto board = mora::AnnounceLayer::create();
    board->createLayerMenu();
    // Order 10 draws the board over the menu's children of lower order.
    scene()->addChild(board, 10);
    shot("08-announcement");
}

class EntryShots : public entry_test::EntryFixture {
protected:
    engine::test::HeadlessRender render;
};

// The update dialog as the login scene shows it before its menu: a package on offer.
TEST_F(EntryShots, UpdateDialog) {
    // A local variable of the test, so the service lives until the test ends and can answer the
    // whole check.
    entry_test::LocalService service(app.tempDir());
    // The stored version has to equal the first version given to publish: the package leads from
    // 1.0.04 to 1.0.05, and a client at another version would not be at its starting point.
    settings()->setStringForKey(mora::kVersionKey, "1.0.04");
    service.publish("1.0.04", "1.0.05", {{"res/config/update_marker.json", "{}"}});
    auto scene = engine::Scene::create();
    auto backdrop = engine::ui::ImageView::create("ui/login/login_bg.jpg");
    // The middle of the 1152 x 768 picture.
    backdrop->setPosition(engine::Vec2(576, 384));
    scene->addChild(backdrop);
    app.run(scene);
    auto update = mora::UpdateLayer::create();
    scene->addChild(update);
    // Set through a reference by the callback, which ignores its argument: only the fact that the
    // check has answered counts, not what it answered.
    bool answered = false;
    update->checkUpdate([&](bool) { answered = true; });
    ASSERT_TRUE(app.runUntil([&] { return answered; }));
    // One more frame, so that what the answer brought up is drawn before the save.
    app.step();
    save(render, "07-update-dialog");
}

TEST_F(EntryShots, LoadingAtHalfWay) {
    auto scene = mora::LoadingScene::create();
    app.run(scene);
    // At least 15 and not exactly 15, since several files may load between two looks at the index.
    ASSERT_TRUE(app.runUntil([&] { return scene->getFileIndex() >= 15; }));
    // Sets the bar by hand, so the picture shows 50 whatever share is really loaded. No step
    // follows, as another frame would let the loading go on and could move the bar.
    scene->loadProgress(50);
    save(render, "06-loading-50");
}

// A fight of a few rounds between the hero and two monsters, with dodges and criticals.
Json fightRecord(int rounds, int winTeam) {
    // The team is the last digit of a fighter's number: 10 is on team 0 and 11 on team 1. Numbers
    // with another last digit would name a team that has no fighters.
    auto action = [](int atker, int dest, int type, int value) {
        return Json{{"atkTeam", atker % 10}, {"destTeam", dest % 10}, {"atker", atker},
                    {"dest", dest},          {"type", type},          {"skill", 0},
                    {"passive", 0},          {"value", value}};
    };
    Json list = Json::array();
    // Each round is an array of two turns, and each turn an array with one action: 10 strikes 11,
    // then 11 strikes back. Type 4 comes on every third round and type 3 on every fourth, so with
    // 6 rounds the first has type 4 in rounds 0 and 3, the second type 3 in rounds 0 and 4. Round
    // 0 has both, so even a short fight shows them.
    for (int r = 0; r < rounds; ++r)
        list.push_back(Json::array({Json::array({action(10, 11, r % 3 ? 1 : 4, 32 + r)}),
                                    Json::array({action(11, 10, r % 4 ? 1 : 3, 9)})}));
    // Level, hp, mp and sex are the same for all; the monsters differ by type 1, a tag of their
    // own and occupation 0.
    auto fighter = [](int team, const char* name, int type, int tag, int occupation) {
        return Json{{"team", team},
                    {"name", name},
                    {"level", 20},
                    {"hp", 900},
                    {"mp", 100},
                    {"type", type},
                    {"occupation", occupation},
                    {"sex", 0},
                    {"tag", tag}};
    };
    // Two fighters stand on each side, though the actions above name only 10 and 11.
    return {{"fighters",
             {fighter(0, "挂机侠", 0, 0, 1), fighter(0, "道长", 0, 0, 3),
              fighter(1, "野狼", 1, 17002, 0), fighter(1, "骷髅战士", 1, 17004, 0)}},
            {"rounds", list},
            {"result", {{"winTeam", winTeam}, {"isUpLevel", 0}, {"exp", 40}, {"gold", 25}}}};
}

class HubShots : public mora::test::HubFixture {
protected:
    // The order matters: role and tools come first, then the battle handler and the picture
    // frames, and only then is the hub built, so it finds all of them in place.
    void SetUp() override {
        Json role = baseRole();
        role["newMail"] = 1;
        role["newLuck"] = 1;
        role["bossChallengeNum"] = 2;
        role["bossId"] = 3;
        role["vip"] = 2;
        enter(role, 1);
        apply(Json::array({change("tools", Json::array({{{"toolsId", 1031}, {"quantity", 2}}}))}));
        // The handler reads rounds when the request arrives, not now, so a test can still change
        // it at the start of its body.
        server.onRequest("setBattle", [this](const FakeServer::Request&) {
            return FakeServer::answerOf({FakeServer::change("battle", fightRecord(rounds, 0))},
                                        {FakeServer::event("Start_Battle")});
        });
        // What the login road leaves in the caches: the toast atlas and the loading scene's files.
        auto* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("ui/package/tools.plist", "ui/package/tools.png");
        for (std::string_view base : mora::fileNamePng)
            frames->addSpriteFramesWithFile(std::string(base) + ".plist",
                                            std::string(base) + ".png");
        build();
        // Sent after build(), because an event reaches only listeners that already exist.
        dispatch("Check_New_Tip");
        app.advance(0.5);
    }
    void shot(const std::string& name) {
        app.step();
        save(render, name);
    }
    // May be null until the hub has made the layer, which openBattle checks; the hub keeps the
    // ownership.
    mora::BattleLayer* battle() const { return hub->battleLayer.get(); }
    // Searches under root only, so a name that several screens share finds the right node. A
    // failed ASSERT leaves just this helper and the calling test runs on; the macro also needs the
    // function to return void.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(root);
        engine::Node* node = root->findDeep(name);
        ASSERT_TRUE(node) << name;
        app.touchAt(engine::test::TestApp::centreOf(node));
        app.step();
    }
    void openBattle() {
        ASSERT_TRUE(app.tap("Battle_Button"));
        app.step();
        ASSERT_TRUE(battle() && battle()->isVisible());
    }

    // Rounds in the next fight the server answers with; change it before openBattle().
    int rounds = 6;
    engine::test::HeadlessRender render;
};

TEST_F(HubShots, HubWithBadgesAndAToast) {
    mora::showRichTips(mora::tipsType::System, "今日首充双倍，快去看看吧");
    // Long enough for the toast to come up, short enough that it is still showing.
    app.advance(0.3);
    shot("09-hub");
}

TEST_F(HubShots, BattleReplayingAndItsResult) {
    // Three rounds take about 6.6 s at 2.2 s each, which keeps the result well within the 30 limit
    // below.
    rounds = 3;
    openBattle();
    // The countdown, the start picture, then a round every 2.2 s.
    ASSERT_TRUE(app.runUntil([&] { return server.requestsOf("setBattle").size() > 0; }));
    // Caught while a hit plays on its target.
    ASSERT_TRUE(app.runUntil([&] { return app.find("Hit_Sprite") != nullptr; }, 30));
    // Moves a little way into the hit's animation, so the picture shows it in full play and not on
    // its first frame.
    app.advance(0.17);
    shot("10-battle");
    // The result picture fades in over a second after half a second's wait.
    app.advance(1);
    // The sprite may be in the tree while still hidden, so both its presence and its visibility
    // are awaited.
    ASSERT_TRUE(app.runUntil(
        [&] {
            engine::Node* picture = app.find("Result_Sprite");
            return picture && picture->isVisible();
        },
        30));
    app.advance(1.4);
    shot("11-battle-result");
}

TEST_F(HubShots, MapChoiceAndBossTips) {
    openBattle();
    tapIn(battle(), "Selectmap_Button");
    app.advance(0.3);
    shot("12-map-choice");
    // SetUp gave two boss challenges; with none left, the touch below shows the boss as a player
    // without challenges meets it.
    apply(Json::array({change("roleMerge", {{"bossChallengeNum", 0}})}));
    // The name "boss" may occur elsewhere, so the child that holds Panel_Map is searched first and
    // the whole scene only when that finds nothing.
    engine::Node* boss = nullptr;
    for (const auto& child : hub->getChildren())
        if (!boss && child->findDeep("Panel_Map")) boss = child->findDeep("boss");
    if (!boss) boss = app.scene()->findDeep("boss");
    ASSERT_TRUE(boss);
    app.touchAt(engine::test::TestApp::centreOf(boss));
    app.step();
    shot("13-boss-tips");
}

TEST_F(HubShots, OfflineSummary) {
    // Pushed by the server without a request: the change carries the figures and the event in the
    // same message announces them.
    server.push(
        FakeServer::answerOf({FakeServer::change("offline", {{"offlineTime", 3725},
                                                             {"battleNumber", 120},
                                                             {"level", 21},
                                                             {"fallExperience", 5000},
                                                             {"money", 900},
                                                             {"fallItemNumber", 7},
                                                             {"equipCountByColor", {3, 2, 0, 1, 0}},
                                                             {"equipSellNumber", 4},
                                                             {"equipSellPrice", 88}})},
                             {FakeServer::event("OfflineData_Set")}));
    app.step(2);
    shot("14-offline-summary");
}

TEST_F(HubShots, QuickBattle) {
    openBattle();
    tapIn(battle(), "Quick_Button");
    shot("15-quick-battle");
}

TEST_F(HubShots, BattleSettings) {
    // Zero and other values are mixed, so the picture shows settings in different states; they are
    // applied before the battle opens.
    apply(Json::array({change("colorSettings", {1, 0, 3, 0})}));
    openBattle();
    tapIn(battle(), "Setting_Button");
    shot("16-battle-settings");
}

TEST_F(HubShots, WorldAndSystemChat) {
    // Only type, name and text vary; sender, VIP level and time are fixed for all lines.
    auto item = [](int type, const std::string& name, const std::string& msg) {
        return Json{{"msgType", type},     {"name", name}, {"senderRoleId", 5},
                    {"senderVipLevel", 1}, {"msg", msg},   {"time", 1}};
    };
    // Both channels are filled before the chat is opened, so each tab has its lines at once. The
    // system line's text is four fields joined by "|", not a sentence.
    apply(Json::array(
              {change("chat", {{"whole", Json::array({item(0, "青衫客", "有人组队打白骨洞吗？"),
                                                      item(0, "小道士", "我来！等我两分钟"),
                                                      item(1, "系统公告", "今晚八点双倍经验")})},
                               {"system", Json::array({item(2, "", "5|挂机侠|9|2411")})}})}),
          Json::array({{{"name", "Get_Chat_Msg"}}}));
    ASSERT_TRUE(app.tap("Chat_Button"));
    shot("17-chat-world");
    // Searched inside the chat layer, as other parts of the hub could have a button of the same
    // name.
    tapIn(hub->chatWholeLayer.get(), "System_Button");
    shot("18-chat-system");
}

TEST_F(HubShots, ConfirmDialog) {
    // The callback is empty because the dialog is only looked at and never confirmed.
    auto dialog = mora::TipsBoxLayer::create(
        "chat_system_title.png", {{"确定花费{y=[挑战令]} X1"}, {"挑战{r=[白骨洞]}的首领吗？"}},
        [] {});
    hub->addChild(dialog, 20);
    shot("19-confirm-dialog");
}

TEST_F(HubShots, Alert) {
    dispatch("Check_Login_Again");
    shot("20-alert");
}

}  // namespace
