#pragma once
// End-to-end runs against the real local service over loopback: the service runs in the
// test's process on ephemeral ports with the device's fake time, the client's singletons are
// fresh, and the named events the test watches are recorded in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestCertificate.h"
#include "src/game/MainScene.h"
#include "src/loading/LoadingScene.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/StartupTestSupport.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace entry_test {

class LocalServiceFixture : public ::testing::Test {
protected:
    // withTls: the service speaks TLS with a test certificate of its own (serverCertificate).
    LocalServiceFixture(int seed, const std::vector<std::string>& watched, double wallLimit,
                        bool withTls = false)
        : wallLimit_(wallLimit) {
        static bool registered = false;
        if (!registered) {
            engine::test::TestApp::addGlobalReset(resetClientSingletons);
            registered = true;
        }
        resetClientSingletons();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();

        mserver::ServerLog::setQuiet(true);
        serviceOptions.dataDir = std::filesystem::path(app.dataDir()) / "service";
        serviceOptions.lookupPort = 0;
        serviceOptions.loginPort = 0;
        serviceOptions.gamePorts = {0};
        serviceOptions.seed = seed;
        serviceOptions.passwordLimits = mserver::PasswordHasher::minimal();
        serviceOptions.hashThreads = 1;
        // The service keeps the device's fake time, so its fight pacing follows the replay.
        serverNow = static_cast<int64_t>(app.epoch());
        serviceOptions.clock = [this] { return serverNow.load(); };
        if (withTls) {
            std::filesystem::create_directories(app.dataDir());
            serverCertificate.emplace(app.dataDir(), "service");
            serviceOptions.tlsCertificate = serverCertificate->certificate();
            serviceOptions.tlsKey = serverCertificate->key();
        }
        service = std::make_unique<mserver::Service>(serviceOptions);
        started = service->start();

        watched_ = {"Register_Success", "Area_Success", "Create_Role", "Start_Main", "Error_Info"};
        for (const auto& name : watched)
            if (std::find(watched_.begin(), watched_.end(), name) == watched_.end())
                watched_.push_back(name);
        watchEvents();
    }
    // Records the watched events from now on; a login scene, which removes every listener,
    // calls for it again.
    void watchEvents() {
        auto& events = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& name : watched_) {
            events.addCustomListener(name, [this, name](const engine::EventCustom&) {
                seen.push_back(name);
                if (name == "Error_Info")
                    errors.push_back(mora::GlobalData::getInstance()->getMessage("Error_Info"));
            });
        }
    }
    ~LocalServiceFixture() override {
        mora::TranscodingSend::getInstance()->disconnectServer();
        if (service) service->stop();
    }

    // Steps frames, the service's clock following the fake one, until pred holds.
    bool waitFor(const std::function<bool()>& pred) {
        return app.runUntil(
            [&] {
                serverNow = static_cast<int64_t>(app.epoch());
                return pred();
            },
            wallLimit_);
    }
    // Moves the device clock and the service's with it at once: a request sent before the
    // next waitFor (a login, say) must not reach the service at the old time.
    void setEpoch(double seconds) {
        app.setEpoch(seconds);
        serverNow = static_cast<int64_t>(seconds);
    }
    bool heard(const std::string& name) const { return times(name) > 0; }
    // The codes of the "Error_Info" events so far, for a failure's message.
    std::string errorList() const {
        std::string out = std::to_string(errors.size()) + " errors:";
        for (const auto& code : errors) out += " " + code;
        return out;
    }
    size_t times(const std::string& name) const {
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), name));
    }
    mora::MainScene* hub() const { return dynamic_cast<mora::MainScene*>(app.scene()); }
    // True when a toast of the current toast layer holds a run of exactly this text.
    // Taps the named node below root through the real dispatcher, then lets a frame run.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // The string of the named text below under; empty when there is none.
    static std::string textOf(engine::Node* under, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(under ? under->findDeep(name) : nullptr);
        return text ? text->getString() : std::string();
    }
    static bool toastShown(const std::string& text) {
        mora::RichTipsLayer* layer = mora::RichTipsLayer::current();
        if (!layer) return false;
        for (const auto& box : layer->getChildren())
            for (const auto& child : box->getChildren())
                if (auto* rich = dynamic_cast<engine::ui::RichText*>(child.get()))
                    for (const auto& e : rich->getElements())
                        if (e.text == text) return true;
        return false;
    }

    // Register, log in, enter the one game server and create a male warrior.
    void enterAsNewCharacter(const std::string& account, const std::string& roleName) {
        mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
        send->connectServer("127.0.0.1:" + std::to_string(service->loginPort()));
        send->registerAccount(account, "secret1");
        ASSERT_TRUE(waitFor([&] { return heard("Register_Success"); })) << errors.size();
        account_ = account;
        ASSERT_NO_FATAL_FAILURE(logInAndEnter());
        ASSERT_TRUE(waitFor([&] { return heard("Create_Role"); }));
        send->setCharactor(roleName, "01", "M");
        ASSERT_TRUE(waitFor([&] { return heard("Start_Main"); }));
    }

    // What play would have left in the stored role of enterAsNewCharacter (pieces from
    // drops and bosses, tools, levels), since no request grants them: the service stops,
    // `edit` changes the role's record and state (the store at hand, say for
    // storage.nextEquipServerId() of a new piece), the service starts again and the client
    // logs in and enters anew, its store loaded as at any entering. Use it before the
    // loading scene builds the hub.
    void seedStoredRole(const std::function<void(nlohmann::json& record, nlohmann::json& state,
                                                 mserver::Storage& storage)>& edit) {
        const int userId = mora::GlobalData::getInstance()->getUserId();
        mora::TranscodingSend::getInstance()->disconnectServer();
        service->stop();
        {
            mserver::Storage storage(serviceOptions.dataDir / "mora.sqlite3");
            auto row = storage.findRole(1, userId);
            ASSERT_TRUE(row) << "no stored role for user " << userId;
            nlohmann::json record = nlohmann::json::parse(row->record);
            nlohmann::json state = nlohmann::json::parse(row->state);
            edit(record, state, storage);
            row->record = record.dump();
            row->state = state.dump();
            storage.saveRole(*row);
        }
        ASSERT_TRUE(service->start());
        const size_t entered = times("Start_Main");
        mora::TranscodingSend::getInstance()->connectServer("127.0.0.1:" +
                                                            std::to_string(service->loginPort()));
        ASSERT_NO_FATAL_FAILURE(logInAndEnter());
        ASSERT_TRUE(waitFor([&] { return times("Start_Main") > entered; }));
    }

    // Logs the account in on the login server last connected and sends the enter request.
    void logInAndEnter() {
        mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
        const size_t listed = times("Area_Success");
        send->login(account_, "secret1");
        ASSERT_TRUE(waitFor([&] { return times("Area_Success") > listed; }));
        mora::GlobalData* store = mora::GlobalData::getInstance();
        ASSERT_EQ(store->getGameServerCount(), 1);
        mora::GameServerData* game = store->getGameServerData(0);
        ASSERT_TRUE(game);
        send->reconnectServer(game->getAddr());
        send->enter(game->getServerId(), store->getUserId());
    }

    // Changes the store while the service is down (what play or another feature would have
    // left); a new service then starts on the same data.
    void rewriteStore(const std::function<void(mserver::Storage&)>& edit) {
        service->stop();
        service.reset();
        {
            mserver::Storage storage(serviceOptions.dataDir / "mora.sqlite3");
            edit(storage);
        }
        service = std::make_unique<mserver::Service>(serviceOptions);
        ASSERT_TRUE(service->start());
    }

    // An operator's restart: the service stops and a new one starts on the same data
    // directory and the same ports, so the addresses the client holds stay good. The
    // client's links drop; what it does then is its own.
    void restartService() {
        serviceOptions.lookupPort = service->lookupPort();
        serviceOptions.loginPort = service->loginPort();
        serviceOptions.gamePorts = service->gamePorts();
        service->stop();
        service.reset();
        // The old listeners' ports may take a moment to be free again on a busy machine.
        for (int attempt = 0;; ++attempt) {
            service = std::make_unique<mserver::Service>(serviceOptions);
            if (service->start()) break;
            ASSERT_LT(attempt, 20) << "the service did not start again on its ports";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Rewrites the stored role rows of these ids while the service is down (edit gets the
    // row and its record and state, written back after); a new service then starts on the
    // same data.
    void rewriteRoles(const std::vector<int64_t>& roleIds,
                      const std::function<void(mserver::RoleRow&, nlohmann::json& record,
                                               nlohmann::json& state)>& edit) {
        rewriteStore([&](mserver::Storage& storage) {
            for (int64_t id : roleIds) {
                auto row = storage.findRoleById(id);
                ASSERT_TRUE(row) << id;
                nlohmann::json record = nlohmann::json::parse(row->record);
                nlohmann::json state = nlohmann::json::parse(row->state);
                edit(*row, record, state);
                row->record = record.dump();
                row->state = state.dump();
                storage.saveRole(*row);
            }
        });
    }

    // Logs in with the account's character and runs the loading scene into a new hub.
    void playAs(const std::string& account) {
        // Whatever ran before goes first, with the store it read. The chat poll is a global
        // timer that log-out stops; left running, it would send the last session's request
        // down the next login link, which refuses it (12005).
        mora::ChatDataHandler::getInstance()->stopTickSchedule();
        app.run(engine::Scene::create());
        app.step();
        mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
        send->disconnectServer();
        mora::GlobalData::destroyInstance();
        const size_t areas = times("Area_Success"), starts = times("Start_Main");
        send->connectServer("127.0.0.1:" + std::to_string(service->loginPort()));
        send->login(account, "secret1");
        ASSERT_TRUE(waitFor([&] { return times("Area_Success") > areas; })) << errorList();
        mora::GlobalData* store = mora::GlobalData::getInstance();
        mora::GameServerData* game = store->getGameServerData(0);
        ASSERT_TRUE(game);
        send->reconnectServer(game->getAddr());
        send->enter(game->getServerId(), store->getUserId());
        ASSERT_TRUE(waitFor([&] { return times("Start_Main") > starts; })) << errorList();
        app.run(mora::LoadingScene::create());
        ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    }

    engine::test::TestApp app;
    std::optional<TestCertificate> serverCertificate;
    std::atomic<int64_t> serverNow{0};
    // As the service was started; a test that stops it starts the next one with them.
    mserver::Service::Options serviceOptions;
    std::unique_ptr<mserver::Service> service;
    bool started = false;
    std::vector<std::string> seen;
    std::vector<std::string> errors;

private:
    std::vector<std::string> watched_;
    double wallLimit_;
    std::string account_;
};

}  // namespace entry_test
