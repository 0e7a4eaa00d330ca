// From the start-up steps to the loading scene's hand-over, against the local service that
// the client starts in its own process, over loopback: register, enter, create a character,
// load; then a second start logs in with the saved account and finds the character.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/UserDefault.h"
#include "engine/services/FakeSecretStore.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/TextField.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "src/Startup.h"
#include "src/create/CreateScene.h"
#include "src/game/MainScene.h"
#include "src/loading/LoadingScene.h"
#include "src/login/AccountLayer.h"
#include "src/login/LoginScene.h"
#include "src/login/RegisterLayer.h"
#include "src/update/AnnounceLayer.h"
#include "tests/client/StartupTestSupport.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using engine::ui::TextField;

constexpr double kWallLimit = 30;

class E2ELoginRoad : public ::testing::Test {
protected:
    E2ELoginRoad() {
        static bool registered = false;
        if (!registered) {
            engine::test::TestApp::addGlobalReset(entry_test::resetClientSingletons);
            registered = true;
        }
        entry_test::resetClientSingletons();
        // The platform keychain of this "device": it outlives a restart of the client.
        auto store = std::make_unique<engine::FakeSecretStore>();
        secrets = store.get();
        engine::SecretStore::setInstance(std::move(store));
    }
    ~E2ELoginRoad() override {
        engine::HttpClient::getInstance()->cancelAll();
        if (service) service->stop();
        engine::SecretStore::setInstance(nullptr);
    }

    // What the program does before its first frame.
    void startProgram() {
        engine::test::HeadlessRender::useGeneratedAssets();
        service = mora::Startup::startEmbeddedService();
        ASSERT_NE(service, nullptr);
        ASSERT_TRUE(mora::Startup::startClient());
    }
    // The program ends: the service stops and everything but the settings on disk and the
    // keychain goes.
    void endProgram() {
        engine::UserDefault::getInstance()->flush();
        engine::HttpClient::getInstance()->cancelAll();
        service->stop();
        service.reset();
        entry_test::forgetProgram(app);
    }

    mora::LoginScene* login() const { return dynamic_cast<mora::LoginScene*>(app.scene()); }
    template <class T>
    T* child() const {
        return app.sceneChild<T>();
    }
    void tapIn(engine::Node* screen, const char* button) {
        app.tapIn(screen, button);
        app.step();
    }
    bool waitFor(const std::function<bool()>& pred) { return app.runUntil(pred, kWallLimit); }
    // The local service's sample board comes up at every start; the player closes it.
    void closeBoard() {
        ASSERT_TRUE(waitFor([&] { return child<mora::AnnounceLayer>() != nullptr; }));
        tapIn(child<mora::AnnounceLayer>(), "Close_Button");
        EXPECT_EQ(child<mora::AnnounceLayer>(), nullptr);
    }
    bool mainRuns() const { return dynamic_cast<mora::MainScene*>(app.scene()) != nullptr; }

    mutable engine::test::TestApp app;
    engine::FakeSecretStore* secrets = nullptr;
    std::unique_ptr<mserver::Service> service;
};

TEST_F(E2ELoginRoad, RegisterCreateAndLoadThenTheNextStartFindsTheCharacter) {
    startProgram();
    ASSERT_TRUE(waitFor([&] { return login() && !login()->getSocketTcp().empty(); }));
    closeBoard();
    // A fresh machine: no saved account, so nothing logs in by itself.
    EXPECT_EQ(mora::GlobalData::getInstance()->getUserId(), 0);

    ASSERT_TRUE(app.tap("Account_Button"));
    app.step();
    auto* account = child<mora::AccountLayer>();
    ASSERT_NE(account, nullptr);
    tapIn(account, "Register_Button");
    auto* form = child<mora::RegisterLayer>();
    ASSERT_NE(form, nullptr);
    form->findDeep<TextField>("Account_TextField")->setString("旅人一号");
    form->findDeep<TextField>("Password_TextField")->setString("mora-pass");
    form->findDeep<TextField>("Makesure_TextField")->setString("mora-pass");
    tapIn(form, "Register_Button");

    // Registered, logged in with the new pair, and the one server chosen.
    ASSERT_TRUE(waitFor([&] { return login()->getServer() != nullptr; }));
    EXPECT_EQ(child<mora::RegisterLayer>(), nullptr);
    EXPECT_GT(mora::GlobalData::getInstance()->getUserId(), 0);
    const int serverId = login()->getServer()->getServerId();

    ASSERT_TRUE(app.tap("Login_Button"));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<mora::CreateScene*>(app.scene()) != nullptr; }));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("lastServer"), serverId);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("username"), "旅人一号");
    EXPECT_EQ(secrets->get("旅人一号"), "mora-pass");

    ASSERT_TRUE(app.tap("Taoist_F_Button"));
    ASSERT_TRUE(app.tap("Random_Button"));
    auto* name = app.find<TextField>("Name_TextField");
    ASSERT_TRUE(waitFor([&] { return !name->getString().empty(); }));
    const std::string roleName = name->getString();
    ASSERT_TRUE(app.tap("Start_Button"));

    ASSERT_TRUE(waitFor([&] { return dynamic_cast<mora::LoadingScene*>(app.scene()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return mainRuns(); }));
    mora::RoleData* role = mora::GlobalData::getInstance()->getRoleData();
    EXPECT_EQ(role->getName(), roleName);
    EXPECT_EQ(role->getOccupation(), 3);
    EXPECT_EQ(role->getSex(), 1);

    endProgram();
    startProgram();
    // The saved account logs in at once and the stored server comes back.
    ASSERT_TRUE(waitFor([&] { return login() && login()->getServer() != nullptr; }));
    closeBoard();
    EXPECT_EQ(login()->getServer()->getServerId(), serverId);
    EXPECT_EQ(login()->getAccount().username, "旅人一号");
    ASSERT_TRUE(app.tap("Login_Button"));
    ASSERT_TRUE(waitFor([&] { return mainRuns(); }));
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getName(), roleName);
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getOccupation(), 3);
}

TEST_F(E2ELoginRoad, TheChannelLoginOfOtherChannelsReachesRoleCreation) {
    engine::UserDefault::getInstance()->setIntegerForKey("sdk_channel", 3);
    startProgram();
    // The channel login runs at once: a session id, exchanged for a user id and the list.
    ASSERT_TRUE(waitFor([&] { return login() && login()->getServer() != nullptr; }));
    EXPECT_GT(mora::GlobalData::getInstance()->getUserId(), 0);
    EXPECT_TRUE(app.find("Panel_GameEnter")->isVisible());
    EXPECT_FALSE(app.find("Account_Button")->isVisible());
    closeBoard();
    ASSERT_TRUE(app.tap("Login_Button"));
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<mora::CreateScene*>(app.scene()) != nullptr; }));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("username"));
    EXPECT_EQ(secrets->size(), 0u);
}

}  // namespace
