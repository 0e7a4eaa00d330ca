// Two players and a family on one local service over loopback. Both are this client in
// turn, each in its own hub at level 17: the first founds a family from the directory, the
// second finds it at the top of the directory, applies and sees the application on its
// next visit.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "server/storage/Storage.h"
#include "src/game/MainScene.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"

namespace {

using nlohmann::json;

constexpr double kWallLimit = 30;
constexpr int kGems = 1000;
constexpr int kFoundGems = 300;  // res/config/family_rules.json

class E2EFamily : public entry_test::LocalServiceFixture {
protected:
    E2EFamily()
        : LocalServiceFixture(13,
                              {"Have_Not_Join_Family", "Get_All_FamilyInfo", "Create_Family",
                               "Open_Family", "Join_Family"},
                              kWallLimit) {}

    // Raises the roles to the family's level with gems to found one. The rows are written
    // while the service is down; a new one then starts on the same data.
    void seedRoles(const std::vector<int64_t>& roleIds) {
        service->stop();
        service.reset();
        {
            mserver::Storage storage(serviceOptions.dataDir / "mora.sqlite3");
            for (int64_t id : roleIds) {
                auto row = storage.findRoleById(id);
                ASSERT_TRUE(row) << id;
                json record = json::parse(row->record);
                record["level"] = 17;
                record["gem"] = kGems;
                row->level = 17;
                row->record = record.dump();
                storage.saveRole(*row);
            }
        }
        service = std::make_unique<mserver::Service>(serviceOptions);
        ASSERT_TRUE(service->start());
    }

    // Logs in with the account's character and runs the loading scene into a new hub.
    void playAs(const std::string& account) {
        // Whatever ran before goes first, with the store it read.
        app.run(engine::Scene::create());
        app.step();
        mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
        send->disconnectServer();
        mora::GlobalData::destroyInstance();
        const size_t areas = times("Area_Success"), starts = times("Start_Main");
        send->connectServer("127.0.0.1:" + std::to_string(service->loginPort()));
        send->login(account, "secret1");
        ASSERT_TRUE(waitFor([&] { return times("Area_Success") > areas; })) << errors.size();
        mora::GlobalData* store = mora::GlobalData::getInstance();
        mora::GameServerData* game = store->getGameServerData(0);
        ASSERT_TRUE(game);
        send->reconnectServer(game->getAddr());
        send->enter(game->getServerId(), store->getUserId());
        ASSERT_TRUE(waitFor([&] { return times("Start_Main") > starts; })) << errors.size();
        app.run(mora::LoadingScene::create());
        ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    }

    // The family button's road to the directory, drawn from the service's list.
    mora::Family_List_AllLayer* openDirectory() {
        const size_t lists = times("Get_All_FamilyInfo");
        EXPECT_TRUE(app.tap("Guild_Button"));
        EXPECT_TRUE(waitFor([&] { return times("Get_All_FamilyInfo") > lists; })) << errors.size();
        return dynamic_cast<mora::Family_List_AllLayer*>(hub()->familyListLayer.get());
    }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    std::string gems() const {
        auto* label = app.find<engine::ui::Text>("Gem_Label");
        return label ? label->getString() : "";
    }
    static std::string textIn(engine::Node* row, const std::string& name) {
        auto* t = row->findDeep<engine::ui::Text>(name);
        return t ? t->getString() : "";
    }
    static std::string buttonFrame(engine::Node* row) {
        return row->findDeep<engine::ui::Button>("Request_Button")->getNormalTextureName();
    }
    static std::string titleFrame(engine::Node* row) {
        return row->findDeep<engine::Sprite>("Request_Btn_Title")->getDisplayFrameName();
    }
};

TEST_F(E2EFamily, AFamilyFoundedByOneIsFoundAndAppliedToByTheOther) {
    ASSERT_TRUE(started);
    entry_test::WirePlayer makerA, makerB;
    const uint16_t login = service->loginPort(), game = service->gamePorts().front();
    const int64_t a = makerA.newCharacter(login, game, "familya", "家族甲", "01", "M");
    const int64_t b = makerB.newCharacter(login, game, "familyb", "家族乙", "02", "F");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_NO_FATAL_FAILURE(seedRoles({a, b}));

    // The first founds a family from an empty directory.
    ASSERT_NO_FATAL_FAILURE(playAs("familya"));
    EXPECT_EQ(gems(), std::to_string(kGems));
    mora::Family_List_AllLayer* directory = openDirectory();
    ASSERT_TRUE(directory);
    EXPECT_TRUE(directory->familyListView()->getItems().empty());
    tapNode(directory->findDeep("Create_Button"));
    auto* field = directory->findDeep<engine::ui::TextField>("Input_TextBox");
    ASSERT_TRUE(field);
    tapNode(field);
    field->insertText("龙腾四海");
    tapNode(directory->findDeep("Enter_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Create_Family"); })) << errors.size();
    EXPECT_TRUE(toastShown("创建成功"));
    ASSERT_TRUE(waitFor([&] { return heard("Open_Family"); })) << errors.size();
    EXPECT_EQ(gems(), std::to_string(kGems - kFoundGems));
    EXPECT_FALSE(hub()->familyListLayer);
    EXPECT_TRUE(errors.empty());

    // The second finds it first in the directory, with its one member, and applies.
    ASSERT_NO_FATAL_FAILURE(playAs("familyb"));
    directory = openDirectory();
    ASSERT_TRUE(directory);
    const auto& items = directory->familyListView()->getItems();
    ASSERT_EQ(items.size(), 1u);
    engine::Node* row = items[0].get();
    EXPECT_EQ(row->findDeep<engine::Sprite>("Ranking_Sprite")->getDisplayFrameName(),
              "main_ranking_No1.png");
    EXPECT_EQ(textIn(row, "FamilyName_Label"), "龙腾四海");
    EXPECT_EQ(textIn(row, "ChairmanName_Label"), "家族甲");
    EXPECT_EQ(textIn(row, "Count_Label"), "1/20");
    EXPECT_EQ(buttonFrame(row), "package_green_normal.png");
    tapNode(row->findDeep("Request_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Join_Family"); })) << errors.size();
    EXPECT_TRUE(toastShown("申请成功"));

    // Back on the hub and in again: the service's list says it applied.
    tapNode(directory->getChildren().front()->getChildByName("Back_Button"));
    app.step();
    EXPECT_FALSE(hub()->familyListLayer);
    directory = openDirectory();
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory->familyListView()->getItems().size(), 1u);
    row = directory->familyListView()->getItems()[0].get();
    EXPECT_EQ(buttonFrame(row), "package_red_normal.png");
    EXPECT_EQ(titleFrame(row), "family_btntitle_cancel.png");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
