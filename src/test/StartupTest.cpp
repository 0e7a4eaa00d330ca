/*
 * Takes the client through its start: comparing versions, clearing outdated downloads, ordering
 * the search path, choosing hosts and opening the login scene. The embedded service comes before
 * the client, because starting it sets the hosts that the login scene then asks. Settings, file
 * lookup and the director are singletons that outlive a single call, so tests that change what
 * they read from drop the instance first. The last test runs the whole chain against a live local
 * service.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include "engine/core/Director.h"

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/RichText.h"
#include "native/net/NativeGlobals.h"
#include "src/Startup.h"
#include "src/config.h"
#include "src/login/LoginScene.h"
#include "src/moraVersion.h"
#include "src/update/AnnounceLayer.h"
#include "tests/client/StartupTestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

using entry_test::EntryFixture;
namespace fs = std::filesystem;

TEST(StartupVersion, ComparesComponentsAsNumbersAndOddOnesAsText) {
    // Missing components count as zero, so 1.0 equals 1.0.0. In 1.0.9b against 1.0.10 the last
    // parts compare as text, where 9 sorts after 1, so the first is greater. The twenty-digit
    // components do not fit into 64 bits and must still be ordered correctly.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.0.10", "1.0.9", 1},
        {"1.0.9", "1.0.10", -1},
        {"1.0.04", "1.0.04", 0},
        {"1.0.04", "1.0.4", 0},
        {"1.0.04", "1.0.05", -1},
        {"1.0.04", "1.0.00", 1},
        {"1.1", "1.0.99", 1},
        {"1.0", "1.0.0", 0},
        {"2.0.0", "10.0.0", -1},
        // A component that is not a whole number: the two compare as text.
        {"1.0.9b", "1.0.10", 1},
        {"1.0.x", "1.0.10", 1},
        {"", "1.0.00", -1},
        {"99999999999999999999.0", "99999999999999999998.9", 1},
    };
    for (const auto& c : cases) {
        int got = mora::compareVersions(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

class StartupFixture : public EntryFixture {
protected:
    // The call creates the directory as well as naming it. The path is joined below without adding
    // a slash, so it has to end in one.
    std::string downloadDir() const { return mora::createDownloadDir(); }
    // Plays the part of an earlier update; whether the file is still there afterwards tells if the
    // directory was cleared.
    void plantDownloadedFile() const {
        entry_test::writeFile(downloadDir() + "res/old.json", "{}");
    }
    bool downloadedFileLeft() const { return fs::exists(downloadDir() + "res/old.json"); }
};

TEST_F(StartupFixture, ReconcilesTheStoredVersionWithTheBuiltInOne) {
    // Downloads are deleted only when the built-in version is newer than the stored one. For 1.0.9
    // stored and 1.0.10 built in this relies on comparing by number.
    struct Case {
        std::optional<std::string> stored;
        std::string builtIn;
        bool deletes;
    } cases[] = {
        {std::nullopt, "1.0.04", true},                               // a first start reads 1.0.00
        {"1.0.04", "1.0.04", false},    {"1.0.05", "1.0.04", false},  // downloads keep winning
        {"1.0.03", "1.0.04", true},     {"1.0.10", "1.0.04", false}, {"1.0.9", "1.0.10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)") + " stored, " + c.builtIn + " built in");
        // An absent key is a case of its own, a first start, so the key is removed rather than set
        // to an empty text.
        if (c.stored)
            settings()->setStringForKey(mora::kVersionKey, *c.stored);
        else
            settings()->deleteValueForKey(mora::kVersionKey);
        // Planted anew in each round, since the round before may have deleted it.
        plantDownloadedFile();

        EXPECT_EQ(mora::Startup::reconcileVersion(c.builtIn, downloadDir()), c.deletes);
        EXPECT_EQ(downloadedFileLeft(), !c.deletes);
        // The stored value is dereferenced only when nothing is deleted, and the one case without
        // a stored value does delete.
        EXPECT_EQ(mora::storedVersion(), c.deletes ? c.builtIn : *c.stored);
    }
}

TEST_F(StartupFixture, StartsTheLoginSceneWithDownloadsFirstOnTheSearchPath) {
    plantDownloadedFile();
    ASSERT_TRUE(mora::Startup::startClient());

    auto* director = engine::Director::getInstance();
    EXPECT_NE(dynamic_cast<mora::LoginScene*>(director->getRunningScene()), nullptr);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(director->getWinSize().width, 1152);
    EXPECT_EQ(director->getWinSize().height, 768);

    // The first start stores the built-in version and clears what was downloaded before.
    EXPECT_EQ(mora::storedVersion(), "1.0.04");
    EXPECT_FALSE(downloadedFileLeft());

    auto* files = engine::FileUtils::getInstance();
    auto paths = files->getSearchPaths();
    // Gives the position of a directory on the search path. A missing one fails the check and
    // yields the position past the end.
    auto at = [&paths](const std::string& dir) {
        auto it = std::find(paths.begin(), paths.end(), dir);
        EXPECT_NE(it, paths.end()) << dir;
        return it - paths.begin();
    };
    // The path is normalised so that it compares equal, as text, to the entries of the search
    // path.
    const std::string dl = fs::path(downloadDir()).lexically_normal().string();
    const std::string root = files->getResourceRoot();
    // A lower position is searched earlier. The order is downloaded res, downloaded src, the
    // download directory itself, then the built-in src and res.
    EXPECT_LT(at(dl + "res/"), at(dl + "src/"));
    EXPECT_LT(at(dl + "src/"), at(dl));
    EXPECT_LT(at(dl), at(root + "src/"));
    EXPECT_LT(at(root + "src/"), at(root + "res/"));

    // An installed file wins over the built-in one of the same name.
    entry_test::writeFile(dl + "res/ui/loading/LoadingScene.json", "{}");
    EXPECT_EQ(files->fullPathForFilename("ui/loading/LoadingScene.json"),
              dl + "res/ui/loading/LoadingScene.json");
}

TEST_F(StartupFixture, AFailedStepIsPrintedAndStartsNoScene) {
    // The data home is a file, so the download directory cannot be made.
    const std::string blocked = app.tempDir() + "/not-a-dir";
    // A plain file takes the place of the data home, so no directory can be made below it.
    entry_test::writeFile(blocked, "x");
    engine::test::ScopedEnv home("MORA_DATA_HOME", blocked.c_str());
    // Drops the instance created under the old environment, so that the next one works with the
    // changed data home.
    engine::FileUtils::destroyInstance();

    // From here standard error is held back until GetCapturedStderr() returns it, so only the
    // output of startClient() is examined.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mora::Startup::startClient());
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("startup failed: the download directory cannot be created"),
              std::string::npos)
        << printed;
    // The failure comes before any scene is started, so the director has none running.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(StartupFixture, WithoutALookupHostTheLocalServiceStartsInProcess) {
    auto service = mora::Startup::startEmbeddedService();
    ASSERT_NE(service, nullptr);
    const std::string base = "http://127.0.0.1:" + std::to_string(service->lookupPort());
    // With nothing configured, the lookup, update and announcement hosts all lead to the one local
    // service.
    EXPECT_EQ(mora::config::lookupBaseUrl(), base);
    EXPECT_EQ(mora::config::updateHost(), base);
    EXPECT_EQ(mora::config::announcementHost(), base);
    // The service's public key is stored under the setting the assets manager uses, so key and
    // update host come from the same service.
    EXPECT_EQ(settings()->getStringForKey(engine::AssetsManager::kPublicKeySetting),
              service->publicKeyHex());
    EXPECT_TRUE(fs::exists(engine::FileUtils::getInstance()->getWritablePath() + "server/"));

    // Its lookup names its login server.
    engine::HttpResult lookup = engine::HttpClient::getInstance()->fetch(
        base + mora::LoginScene::kLookupPath, engine::HttpOptions{});
    EXPECT_EQ(lookup.status, 200);
    EXPECT_NE(lookup.body.find(std::to_string(service->loginPort())), std::string::npos);
    service->stop();
    service.reset();

    // The hosts were this run's: the next start makes a service of its own again.
    auto next = mora::Startup::startEmbeddedService();
    ASSERT_NE(next, nullptr);
    // The port belongs to the second service; hosts left over from the first would have pointed to
    // one that has stopped.
    EXPECT_EQ(mora::config::lookupPort(), next->lookupPort());
}

TEST_F(StartupFixture, AConfiguredLookupHostIsUsedAsItIs) {
    settings()->setStringForKey(mora::config::kLookupHostKey, "lookup.example");
    // A null result means that no local service was started, because a lookup host is configured.
    EXPECT_EQ(mora::Startup::startEmbeddedService(), nullptr);
    // A bare host name gets the http scheme and port 8080, and the update host follows the lookup
    // host until it has a setting of its own.
    EXPECT_EQ(mora::config::lookupBaseUrl(), "http://lookup.example:8080");
    EXPECT_EQ(mora::config::updateHost(), "http://lookup.example:8080");
    settings()->setStringForKey(mora::config::kUpdateHostKey, "https://updates.example/");
    // A full address keeps its scheme and gets no port added; only the trailing slash is removed.
    EXPECT_EQ(mora::config::updateHost(), "https://updates.example");
}

TEST_F(StartupFixture, HostSettingsOfTheWrongKindAreLoggedAndTheDefaultsUsed) {
    settings()->setStringForKey(mora::config::kLookupHostKey, "lookup.example");
    struct Case {
        // Kept as JSON so that one table can hold a number out of range, a fraction and a text.
        nlohmann::json port;
        const char* logged;
    } cases[] = {
        {99999, "settings: lookup_port 99999 ignored (not a port from 1 to 65535); using 8080"},
        {0, "settings: lookup_port 0 ignored (not a port from 1 to 65535); using 8080"},
        {"abc", R"(settings: lookup_port "abc" ignored (not a whole number); using 8080)"},
        {8.5, "settings: lookup_port 8.5 ignored (not a whole number); using 8080"},
    };
    for (const auto& c : cases) {
        // Writes the settings file directly, bypassing the settings object, so the port can have
        // any JSON type.
        entry_test::writeFile(
            settings()->getFilePath(),
            nlohmann::json{{"lookup_host", "lookup.example"}, {"lookup_port", c.port}}.dump());
        // Without this the values already loaded would be used and the new file would go unread.
        engine::UserDefault::destroyInstance();
        // Clearing the log first lets the check below demand exactly one line for each bad port.
        app.logs().clear();
        EXPECT_EQ(mora::config::lookupBaseUrl(), "http://lookup.example:8080") << c.logged;
        EXPECT_EQ(app.logs().lines(), std::vector<std::string>{c.logged});
    }

    // A number where a host is expected: no host, so this run plays against its own service.
    settings()->setIntegerForKey(mora::config::kUpdateHostKey, 7);
    settings()->setIntegerForKey(mora::config::kLookupHostKey, 12);
    // A host that is not a text counts as empty. The update host has no fallback left either,
    // since the lookup host is unusable too.
    EXPECT_EQ(mora::config::lookupHost(), "");
    EXPECT_EQ(mora::config::updateHost(), "");
    EXPECT_TRUE(app.logs().contains("settings: lookup_host 12 ignored (not a text)"));
    EXPECT_TRUE(app.logs().contains("settings: update_host 7 ignored (not a text)"));
}

// The program's start on the harness: the local service in process, the start steps, and
// the login scene finding its login server through the service's lookup.
TEST(E2EStartup, TheClientFindsTheLocalServiceWithoutAnyConfiguration) {
    engine::test::TestApp app;
    // Client singletons are reset before and after this test, because it leaves a running client
    // and settings behind.
    entry_test::resetClientSingletons();
    engine::test::HeadlessRender::useGeneratedAssets();
    // The service must be up first: its start provides the host that the login scene looks up.
    auto service = mora::Startup::startEmbeddedService();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(mora::Startup::startClient());
    auto* login = dynamic_cast<mora::LoginScene*>(app.scene());
    ASSERT_NE(login, nullptr);
    // The lookup is answered while the app runs, so the address is waited for instead of read at
    // once.
    ASSERT_TRUE(app.runUntil([login] { return !login->getSocketTcp().empty(); }));
    EXPECT_EQ(login->getSocketTcp(), "127.0.0.1:" + std::to_string(service->loginPort()));
    EXPECT_TRUE(login->isMenuBuilt());

    // A first start shows the service's sample board, and its version check is answered
    // without a complaint.
    ASSERT_TRUE(app.runUntil([&] { return app.sceneChild<mora::AnnounceLayer>() != nullptr; }));
    auto* board = app.sceneChild<mora::AnnounceLayer>();
    EXPECT_EQ(board->getLocalZOrder(), 10);
    EXPECT_EQ(board->getBlockCount(), 2u);
    ASSERT_FALSE(board->getLines(1).empty());
    const auto& runs = board->getLines(1).front()->getElements();
    // Any run of the first line may hold the red text, so its place within the line is left open.
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const engine::ui::RichElement& e) {
        return e.text == "自动挂机战斗" && e.color == engine::Color3B(255, 0, 0);
    }));
    // Failures of the version check and of the board would be logged under these prefixes, so
    // neither may appear.
    EXPECT_FALSE(app.logs().contains("update:"));
    EXPECT_FALSE(app.logs().contains("announcement:"));
    // The service is stopped before the singletons are reset. After the reset the raw pointers
    // login and board must no longer be used.
    service->stop();
    entry_test::resetClientSingletons();
}

}  // namespace
