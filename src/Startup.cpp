/*
 * Brings the client up and, when no lookup host is set, a server inside the same process.
 * startEmbeddedService clears what an earlier embedded run left, starts the service on loopback
 * and writes its addresses to the user settings, where the client looks them up. startClient
 * installs the hooks, adds the built-in search paths and runs startSteps, turning an exception
 * into false. startSteps sets the design size, adds the download directory, reconciles the version
 * and shows the login scene.
 */
#include "src/Startup.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/services/AssetsManager.h"
#include "native/net/NativeGlobals.h"
#include "native/sdk/SdkApi.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "src/NetSupport.h"
#include "src/config.h"
#include "src/login/LoginScene.h"
#include "src/moraVersion.h"
#include "src/tips/ExitConfirm.h"

namespace mora {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Joins host and port, so "localhost" and 5000 give "localhost:5000". The mark is both written and
// compared in this form.
std::string markFor(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

// Host settings left by an earlier run's embedded service are that run's, not a choice of
// the player: they go, so this run starts its own service again.
void forgetEmbeddedHosts() {
    auto* settings = engine::UserDefault::getInstance();
    if (!settings->hasKey(Startup::kEmbeddedMarkKey)) return;
    const std::string mark = settings->getStringForKey(Startup::kEmbeddedMarkKey);
    // The lookup settings go only if host and port together still match the mark; if the player
    // changed either, both stay.
    if (mark == markFor(config::lookupHost(), config::lookupPort())) {
        settings->deleteValueForKey(config::kLookupHostKey);
        settings->deleteValueForKey(config::kLookupPortKey);
    }
    // These are checked one by one against the form startEmbeddedService writes, so a changed one
    // stays even when the other goes.
    for (const char* key : {config::kAnnouncementHostKey, config::kUpdateHostKey})
        if (settings->getStringForKey(key) == "http://" + mark) settings->deleteValueForKey(key);
    // The mark goes whether or not anything matched, so it is not compared again with settings
    // made later.
    settings->deleteValueForKey(Startup::kEmbeddedMarkKey);
    settings->flush();
}

void startSteps(engine::Application* app) {
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(Startup::kFrameInterval);

    const engine::Size design(Startup::kDesignWidth, Startup::kDesignHeight);
    if (app)
        app->setResolutionPolicy(design, engine::ResolutionPolicy::NO_BORDER);
    else
        director->setFrameGeometry(design, design, engine::Vec2());

    // An installed update wins over the built-in file of the same name.
    std::string dir = createDownloadDir();
    // startClient catches this, prints the message and returns false.
    if (dir.empty()) throw std::runtime_error("the download directory cannot be created");
    auto* files = engine::FileUtils::getInstance();
    files->addSearchPath(dir, true);
    // The parts are joined without a separator, so dir has to end in a slash.
    files->addSearchPath(dir + "src/", true);
    files->addSearchPath(dir + "res/", true);

    // This runs before the login scene is created, so files of an outdated update are gone before
    // that scene loads anything.
    Startup::reconcileVersion(Version, dir);

    engine::RefPtr<LoginScene> login = LoginScene::create();
    // runWithScene is for a director that has no scene yet; a running one has its scene replaced.
    if (director->getRunningScene())
        director->replaceScene(login);
    else
        director->runWithScene(login);
}

}  // namespace

// The caller owns the returned service. Null means either that a lookup host was already set or
// that the service did not start.
std::unique_ptr<mserver::Service> Startup::startEmbeddedService() {
    // This has to precede the host check, or a leftover loopback host would pass for a configured
    // one and no service would start.
    forgetEmbeddedHosts();
    if (!config::lookupHost().empty()) return nullptr;

    // The service's own notices belong to the client's debug level; its warnings always show.
    mserver::ServerLog::setShowInfo(engine::logLevel() == engine::LogLevel::Debug);
    mserver::Service::Options options;
    options.dataDir = engine::FileUtils::getInstance()->getWritablePath() + "server/";
    options.sampleAnnouncement = true;
    // No provider behind the embedded service: a recharge is credited as soon as it is made.
    options.testPayment = mserver::TestPayment::Auto;
    options.host = kLoopback;
    // Port 0 lets the system pick a free port, so the real lookup port is known only after start()
    // and is read back then.
    options.lookupPort = 0;
    options.loginPort = 0;
    options.gamePorts = {0};
    auto service = std::make_unique<mserver::Service>(std::move(options));
    if (!service->start()) {
        engine::log("startup: the local service did not start; no lookup host for this run");
        return nullptr;
    }

    const int port = service->lookupPort();
    const std::string base = std::string("http://") + kLoopback + ":" + std::to_string(port);
    auto* settings = engine::UserDefault::getInstance();
    settings->setStringForKey(config::kLookupHostKey, kLoopback);
    settings->setIntegerForKey(config::kLookupPortKey, port);
    settings->setStringForKey(config::kAnnouncementHostKey, base);
    settings->setStringForKey(config::kUpdateHostKey, base);
    // Built from the same host and port as the lookup settings above, so the next run can
    // recognise them as its predecessor's.
    settings->setStringForKey(kEmbeddedMarkKey, markFor(kLoopback, port));
    settings->setStringForKey(engine::AssetsManager::kPublicKeySetting, service->publicKeyHex());
    settings->flush();
    engine::logDebug("startup: local service on %s", base.c_str());
    return service;
}

// Returns true only when the built-in version is newer than the stored one. With equal versions
// the downloaded files and the setting stay as they are.
bool Startup::reconcileVersion(std::string_view builtIn, const std::string& downloadDir) {
    if (compareVersions(builtIn, storedVersion()) <= 0) return false;
    // The files go before the new version is stored: if the run stops in between, the next start
    // still sees the older version and deletes again.
    deleteDownloadDir(downloadDir);
    auto* settings = engine::UserDefault::getInstance();
    settings->setStringForKey(kVersionKey, std::string(builtIn));
    settings->flush();
    return true;
}

void Startup::installNativeHooks() {
    setNetRecv(netRecv);
    SdkApi::getInstance()->setExitConfirm(ExitConfirm::ask);
}

bool Startup::startClient(engine::Application* app) {
    // The hooks are in place before startSteps creates the login scene.
    installNativeHooks();
    auto* files = engine::FileUtils::getInstance();
    files->setPopupNotify(false);
    files->addSearchPath("src/");
    files->addSearchPath("res/");
    try {
        startSteps(app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup failed: %s\n", e.what());
        return false;
    } catch (...) {
        std::fprintf(stderr, "startup failed: unknown error\n");
        return false;
    }
    return true;
}

}  // namespace mora
