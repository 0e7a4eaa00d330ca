#pragma once
// The login road's test bench: a headless app with the client's singletons reset, the
// scripted game server in place of TCP, an in-memory secret store, and a real HTTP lookup
// host on a loopback port whose answers the test scripts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/services/FakeSecretStore.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "native/net/TranscodingSend.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/login/LoginScene.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/StartupTestSupport.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace login_test {

using Json = nlohmann::json;
using mora::test::FakeServer;

// Answers "/patch/1.txt" with the scripted replies in order (404 once they run out) and
// every other path (update and announcement checks) with 404.
class LookupHost {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    LookupHost() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            if (req.path != mora::LoginScene::kLookupPath) {
                res.status = 404;
                return;
            }
            ++hits_;
            if (replies_.empty()) {
                res.status = 404;
                res.set_content("<html><body>404 Not Found</body></html>", "text/html");
                return;
            }
            Reply r = replies_.front();
            replies_.pop_front();
            res.status = r.status;
            res.set_content(r.body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LookupHost() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void script(std::vector<Reply> replies) {
        std::lock_guard lock(mutex_);
        replies_.assign(replies.begin(), replies.end());
    }
    int hits() const {
        std::lock_guard lock(mutex_);
        return hits_;
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    int hits_ = 0;
    int port_ = 0;
    std::thread thread_;
};

// {"serverId": i, ...} for ids 1..count; statuses by id where given (default 1, hot).
inline Json serverList(int count, std::map<int, int> statuses = {}) {
    Json list = Json::array();
    for (int id = 1; id <= count; ++id) {
        int status = statuses.count(id) ? statuses[id] : 1;
        list.push_back({{"serverId", id},
                        {"name", "服务器" + std::to_string(id)},
                        {"status", status},
                        {"addr", "127.0.0.1:" + std::to_string(9200 + id)}});
    }
    return list;
}

class LoginFixture : public ::testing::Test {
protected:
    static constexpr const char* kLoginAddress = "127.0.0.1:9100";

    LoginFixture() {
        static bool registered = false;
        if (!registered) {
            // The loading scene that ends the road builds the data handlers too.
            engine::test::TestApp::addGlobalReset(entry_test::resetClientSingletons);
            registered = true;
        }
        entry_test::resetClientSingletons();
        auto store = std::make_unique<engine::FakeSecretStore>();
        secrets = store.get();
        engine::SecretStore::setInstance(std::move(store));
        engine::FileUtils::getInstance()->addSearchPath("res/");
        engine::test::HeadlessRender::useGeneratedAssets();
        server.install();
        auto* settings = settingsStore();
        settings->setStringForKey("lookup_host", "127.0.0.1");
        settings->setIntegerForKey("lookup_port", lookup.port());
        lookup.script({{200, std::string(kLoginAddress) + "\r\n"}});
    }
    ~LoginFixture() override { engine::SecretStore::setInstance(nullptr); }

    static engine::UserDefault* settingsStore() { return engine::UserDefault::getInstance(); }
    static mora::GlobalData* store() { return mora::GlobalData::getInstance(); }

    void setChannel(int channel, const std::string& name = "Test") {
        settingsStore()->setIntegerForKey("sdk_channel", channel);
        settingsStore()->setStringForKey("sdk_name", name);
    }
    void setIos(bool ios) { settingsStore()->setStringForKey("device_platform", ios ? "ios" : ""); }
    void saveAccount(const std::string& name, const std::string& password) {
        settingsStore()->setStringForKey("username", name);
        secrets->set(name, password);
    }

    mora::LoginScene* scene() const { return dynamic_cast<mora::LoginScene*>(app.scene()); }

    // Runs a new login scene until its menu is built.
    mora::LoginScene* startScene() {
        app.run(mora::LoginScene::create());
        EXPECT_TRUE(app.runUntil([this] { return scene() && scene()->isMenuBuilt(); }));
        return scene();
    }
    // ... and until the lookup gave the login server's address.
    mora::LoginScene* startUntilAddress() {
        mora::LoginScene* s = startScene();
        EXPECT_TRUE(app.runUntil([this] { return !scene()->getSocketTcp().empty(); }));
        return s;
    }

    // The login server's success: the user id and the server list, then its two events.
    Json loginSuccess(const Json& servers, int userId = 7) const {
        return FakeServer::answerOf(
            {FakeServer::change("userId", userId), FakeServer::change("serverList", servers)},
            {FakeServer::event("Account_Success"), FakeServer::event("Area_Success")});
    }
    // Puts a server list into the store as the login server would.
    void pushServers(const Json& servers, int userId = 7) {
        server.push(FakeServer::answerOf(
            {FakeServer::change("userId", userId), FakeServer::change("serverList", servers)},
            {FakeServer::event("Area_Success")}));
        app.step();
    }
    void pushEvent(const std::string& name) {
        server.push(FakeServer::answerOf({}, {FakeServer::event(name)}));
        app.step();
    }

    // The texts of the rich toasts on the running scene, oldest first.
    std::vector<std::string> richTips() const {
        std::vector<std::string> out;
        mora::RichTipsLayer* layer = mora::RichTipsLayer::current();
        if (!layer) return out;
        for (const auto& box : layer->getChildren()) {
            std::string text;
            for (const auto& child : box->getChildren())
                if (auto* rich = dynamic_cast<engine::ui::RichText*>(child.get()))
                    for (const auto& e : rich->getElements()) text += e.text;
            out.push_back(text);
        }
        return out;
    }

    // Taps a widget of a screen over the scene (the scene has a login button of its own).
    void tapIn(engine::Node* screen, const char* name) {
        app.tapIn(screen, name);
        app.step();
    }

    size_t listenerCount(const std::string& event) const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    }

    mutable engine::test::TestApp app;
    FakeServer server;
    LookupHost lookup;
    engine::FakeSecretStore* secrets = nullptr;
};

}  // namespace login_test
