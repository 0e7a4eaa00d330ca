#pragma once
// Shared bench of the start-up, loading, registry, update and announcement tests: a
// headless app with the client's singletons reset between tests, the scripted game server
// in place of TCP, and, where a test wants the real HTTP side, the local service on
// loopback ports with the update and announcement hosts pointed at it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/UserDefault.h"
#include "engine/services/AssetsManager.h"
#include "engine/ui/LayoutReader.h"
#include "native/net/NativeGlobals.h"
#include "native/net/TranscodingSend.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "src/config.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/boss/BossDataHandler.h"
#include "src/game/chat/ChatDataHandler.h"
#include "src/game/checkIn/CheckInTime.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/update/AnnouncementOfSdk.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace entry_test {

using mora::test::FakeServer;

inline void destroyHandlers() {
    mora::BattleWordDataHandler::destroyInstance();
    mora::MailDataHandler::destroyInstance();
    mora::ChatDataHandler::destroyInstance();
    mora::GiftDataHandler::destroyInstance();
    mora::FamilyDataHandler::destroyInstance();
    mora::BossDataHandler::destroyInstance();
    mora::SkillDataHandler::destroyInstance();
    mora::ShopDataHandler::destroyInstance();
    mora::PKMapDataHandler::destroyInstance();
    mora::ActivityDataHandler::destroyInstance();
    mora::SoulDataHandler::destroyInstance();
}

inline void resetClientSingletons() {
    destroyHandlers();
    mora::TranscodingSend::destroyInstance();
    mora::SdkApi::destroyInstance();
    mora::GlobalData::destroyInstance();
    mora::AnnouncementOfSdk::reset();
    mora::setNetRecv(nullptr);
    // A new run of the client has not found its check-in day yet.
    mora::checkInTime.reset();
}

// What ending the program leaves: everything but the settings on disk and the keychain goes,
// and the next director keeps the harness's clock.
inline void forgetProgram(engine::test::TestApp& app) {
    engine::Director::destroyInstance();
    engine::MainThreadQueue::instance().clear();
    resetClientSingletons();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::test::HeadlessRender::resetCaches();
    engine::ui::LayoutReader::clearCache();
    engine::Director::getInstance()->setEpochSource([&app] { return app.epoch(); });
}

class EntryFixture : public ::testing::Test {
protected:
    static constexpr const char* kGameAddress = "127.0.0.1:9101";

    EntryFixture() {
        static bool registered = false;
        if (!registered) {
            engine::test::TestApp::addGlobalReset(resetClientSingletons);
            registered = true;
        }
        resetClientSingletons();
        engine::test::HeadlessRender::useGeneratedAssets();
        engine::FileUtils::getInstance()->addSearchPath("res/");
        server.install();
        // Requests go out only over an open connection.
        mora::TranscodingSend::getInstance()->connectServer(kGameAddress);
    }

    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }
    size_t listenerCount(const std::string& event) const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    }

    mutable engine::test::TestApp app;
    FakeServer server;
};

// A package of data files at the given paths (relative to the download directory).
inline std::string makeZip(const std::vector<std::pair<std::string, std::string>>& files,
                           const std::string& path) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto& [name, data] : files) {
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        EXPECT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(za), 0);
    return path;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The local service on loopback ports with its data in the test's folder; the client's
// update and announcement hosts point at its HTTP port and its update key is trusted.
class LocalService {
public:
    explicit LocalService(const std::string& root) : dataDir_(root + "/service") {
        mserver::Service::Options options;
        options.dataDir = dataDir_;
        options.lookupPort = 0;
        options.loginPort = 0;
        options.gamePorts = {0};
        options.seed = 1;
        service_ = std::make_unique<mserver::Service>(std::move(options));
        EXPECT_TRUE(service_->start());
        base_ = "http://127.0.0.1:" + std::to_string(service_->lookupPort());
        auto* settings = engine::UserDefault::getInstance();
        settings->setStringForKey(mora::config::kUpdateHostKey, base_);
        settings->setStringForKey(mora::config::kAnnouncementHostKey, base_);
        settings->setStringForKey(engine::AssetsManager::kPublicKeySetting,
                                  service_->publicKeyHex());
    }
    ~LocalService() { service_->stop(); }

    // Offers a package of these files to clients whose stored version is forVersion.
    void publish(const std::string& forVersion, const std::string& offered,
                 const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::create_directories(dataDir_ / "packages");
        auto zip = makeZip(files, (dataDir_ / "packages" / (offered + ".zip")).string());
        std::string error;
        EXPECT_TRUE(service_->publishUpdate(forVersion, offered, zip, error)) << error;
    }
    // Replaces the published signature with one that does not match the package.
    void breakSignature(const std::string& forVersion) {
        writeFile(dataDir_ / "update" / forVersion / "update.sig", std::string(128, '0') + "\n");
    }
    void announce(const std::string& fileName, const std::string& text) {
        writeFile(dataDir_ / "announcement" / fileName, text);
    }
    const std::string& base() const { return base_; }
    mserver::Service& service() { return *service_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<mserver::Service> service_;
    std::string base_;
};

// A loopback address nothing listens on: a port bound once to find a free one, then closed.
inline std::string closedHost() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

}  // namespace entry_test
