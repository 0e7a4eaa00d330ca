/*
 * Tests both update layers against a local service that publishes packages for a stored version.
 * HostScene plays the parent of an UpdateLayer and records what it sees when the layer reports an
 * installation. UpdateFixture stores version 1.0.04 and starts that scene, while
 * UpdateCheckFixture runs the in-game check on a clock the tests advance. The last test takes the
 * whole way through the real login scene. A marker file inside the package shows whether an
 * installation really took place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/net/NativeGlobals.h"
#include "src/LogoutSequence.h"
#include "src/login/LoginScene.h"
#include "src/moraVersion.h"
#include "src/update/UpdateCheckLayer.h"
#include "src/update/UpdateHost.h"
#include "src/update/UpdateLayer.h"
#include "tests/client/StartupTestSupport.h"

namespace {

using entry_test::EntryFixture;
using entry_test::LocalService;
namespace fs = std::filesystem;

// Covers both sides of each unit's threshold. One byte below a megabyte still counts in KB and
// rounds up to "1024.0KB"; 104858 bytes are just over a tenth of a megabyte, hence "5.1MB".
TEST(UpdateSize, TextsByMagnitude) {
    struct Case {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0B"},
        {1, "1B"},
        {1023, "1023B"},
        {1024, "1.0KB"},
        {1536, "1.5KB"},
        {1024 * 1024 - 1, "1024.0KB"},
        {1024 * 1024, "1.0MB"},
        {5 * 1024 * 1024 + 104858, "5.1MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(mora::UpdateLayer::sizeText(c.bytes), c.text) << c.bytes;
}

TEST(UpdateAddress, OneSegmentPerStoredVersion) {
    EXPECT_EQ(mora::UpdateLayer::versionFileUrl("http://h:8000", "1.0.04"),
              "http://h:8000/orvane%2Fduskmere%2F1.0.04%2Fversion");
    EXPECT_EQ(mora::UpdateLayer::packageUrl("http://h:8000", "1.0.04"),
              "http://h:8000/orvane%2Fduskmere%2F1.0.04%2Fupdate.zip");
}

// Stands where the login scene stands: it builds a new update layer whenever the old one
// reports an installation, and notes what it saw at that moment.
class HostScene : public engine::Scene, public mora::UpdateHost {
public:
    static engine::RefPtr<HostScene> create() { return engine::RefPtr<HostScene>(new HostScene()); }

    // Called by the first layer from its success handler, before that layer closes, so its parent
    // must still be this scene. The new layer's answer arrives later and goes into answers.
    void checkUpdate() override {
        ++checks;
        oldLayerStillThere = first && first->getParent() == this;
        auto layer = mora::UpdateLayer::create();
        addChild(layer);
        layer->checkUpdate([this](bool onOffer) { answers.push_back(onOffer); });
    }
    // The first layer, asked by the test.
    void ask() {
        // The layer is kept in a member, so tests can inspect it after it has removed itself from
        // the scene.
        first = mora::UpdateLayer::create();
        addChild(first);
        first->checkUpdate([this](bool onOffer) { firstAnswer = onOffer; });
    }

    engine::RefPtr<mora::UpdateLayer> first;
    std::optional<bool> firstAnswer;
    int checks = 0;
    bool oldLayerStillThere = false;
    std::vector<bool> answers;
};

class UpdateFixture : public EntryFixture {
protected:
    UpdateFixture() : service(app.tempDir()) {
        // Stored before any layer exists, because create() reads the version once and the layer
        // then keeps it.
        settings()->setStringForKey(mora::kVersionKey, "1.0.04");
    }
    // Publishes a package that leads from 1.0.04 to 1.0.05 and holds a single small file.
    void publishMarker() {
        service.publish("1.0.04", "1.0.05",
                        {{"res/config/update_marker.json", "{\"installed\":1}"}});
    }
    // The two parts are joined without a separator, so the download directory has to end with a
    // slash.
    static std::string installedMarker() {
        return mora::createDownloadDir() + "res/config/update_marker.json";
    }

    // Returns once the first layer has answered, so tests may read firstAnswer without waiting.
    HostScene* startHost() {
        host = HostScene::create();
        app.run(host);
        host->ask();
        EXPECT_TRUE(app.runUntil([this] { return host->firstAnswer.has_value(); }));
        return host.get();
    }

    LocalService service;
    engine::RefPtr<HostScene> host;
};

TEST_F(UpdateFixture, NothingOnOfferShowsNothing) {
    startHost();
    EXPECT_FALSE(*host->firstAnswer);
    EXPECT_FALSE(host->first->isDialogShown());
    // The layer starts empty, so no children means that no layout was loaded.
    EXPECT_EQ(host->first->getChildrenCount(), 0u);
}

TEST_F(UpdateFixture, ASignedPackageInstallsAndTheHostChecksAgainBeforeTheOldLayerGoes) {
    publishMarker();
    startHost();
    ASSERT_TRUE(*host->firstAnswer);
    ASSERT_TRUE(host->first->isDialogShown());
    // The size is read from the published file, since the length of a zip is not fixed by this
    // test.
    const auto size = fs::file_size(app.tempDir() + "/service/update/1.0.04/update.zip");
    EXPECT_EQ(app.find<engine::ui::Text>("Download_Title")->getString(),
              "有更新版本1.0.05 (" + mora::UpdateLayer::sizeText(size) + ")，点击确定下载");
    EXPECT_EQ(app.find<engine::ui::Text>("Version_Label")->getString(), "v 1.0.04");
    auto* label = app.find<engine::ui::Text>("Download_Label");
    // The label goes away with the old layer; this reference keeps it readable for the check of
    // the final percentage.
    engine::RefPtr<engine::Node> keepLabel(label);

    ASSERT_TRUE(app.tap("Download_Button"));
    // The wait is for the second layer's answer, which can come only after the installation and
    // the parent's new check.
    ASSERT_TRUE(app.runUntil([this] { return host->answers.size() == 1; }));
    EXPECT_EQ(host->checks, 1);
    EXPECT_TRUE(host->oldLayerStillThere);
    EXPECT_EQ(host->first->getParent(), nullptr);
    EXPECT_EQ(label->getString(), "100.0%");
    // The new layer finds the package installed: nothing further is on offer.
    EXPECT_FALSE(host->answers[0]);
    EXPECT_TRUE(fs::exists(installedMarker()));
}

TEST_F(UpdateFixture, ABadSignatureInstallsNothingAndTheDialogStays) {
    publishMarker();
    service.breakSignature("1.0.04");
    startHost();
    // A broken signature does not affect the offer, which is still true; it is the installation
    // that must fail.
    ASSERT_TRUE(*host->firstAnswer);
    const size_t children = host->getChildrenCount();

    ASSERT_TRUE(app.tap("Download_Button"));
    engine::AssetsManager* manager = host->first->getAssetsManager();
    // Makes sure the installation has begun, or the wait below would end at once and prove
    // nothing.
    ASSERT_TRUE(manager->isUpdating());
    ASSERT_TRUE(app.runUntil([&] { return !manager->isUpdating(); }));
    // Runs further frames, so a late callback would still have its chance to change the scene.
    app.step(2);

    EXPECT_FALSE(fs::exists(installedMarker()));
    EXPECT_EQ(manager->getInstalledVersion(), "");
    EXPECT_EQ(host->checks, 0);
    EXPECT_EQ(host->first->getParent(), host.get());
    EXPECT_TRUE(host->first->isDialogShown());
    // An equal count shows that the parent neither started a new layer nor received a message to
    // display.
    EXPECT_EQ(host->getChildrenCount(), children) << "something was shown";
    EXPECT_NE(app.find("Download_Button"), nullptr);
    // The player may try again.
    ASSERT_TRUE(app.tap("Download_Button"));
    EXPECT_TRUE(manager->isUpdating());
}

TEST_F(UpdateFixture, AnUnreachableHostCostsAtMostTheTimeOutAndShowsNothing) {
    settings()->setStringForKey(mora::config::kUpdateHostKey, entry_test::closedHost());
    auto started = std::chrono::steady_clock::now();
    startHost();
    // The connection time-out is 3 s; the bound of 10 s leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(*host->firstAnswer);
    EXPECT_FALSE(host->first->isDialogShown());
}

TEST_F(UpdateFixture, WithoutAnUpdateHostNothingIsOffered) {
    settings()->setStringForKey(mora::config::kUpdateHostKey, "");
    startHost();
    EXPECT_FALSE(*host->firstAnswer);
    // No manager is made without a host, and the answer of false comes from the main thread queue
    // instead.
    EXPECT_EQ(host->first->getAssetsManager(), nullptr);
}

class UpdateCheckFixture : public UpdateFixture {
protected:
    // The layer goes into a plain scene, and the member keeps it alive after a test removes it.
    mora::UpdateCheckLayer* start() {
        auto scene = engine::Scene::create();
        app.run(scene);
        layer = mora::UpdateCheckLayer::create();
        scene->addChild(layer, 10);
        return layer.get();
    }
    engine::RefPtr<mora::UpdateCheckLayer> layer;
};

TEST_F(UpdateCheckFixture, AsksEverySixtySecondsAndShowsTheNewVersionDialog) {
    publishMarker();
    start();
    app.advance(59.5);
    EXPECT_FALSE(layer->isCheckInFlight());
    // 59.5 and 0.6 add up to 60.1 s, so the first tick falls in this step and not before.
    app.advance(0.6);
    EXPECT_TRUE(layer->isCheckInFlight());
    ASSERT_TRUE(app.runUntil([this] { return layer->isDialogShown(); }));
    EXPECT_FALSE(layer->isCheckInFlight());
    const size_t children = layer->getChildrenCount();

    // Later ticks neither check nor stack dialogs.
    app.advance(60);
    // With the dialog up, a tick returns before it starts a check.
    EXPECT_FALSE(layer->isCheckInFlight());
    EXPECT_EQ(layer->getChildrenCount(), children);
    // The in-game check never downloads.
    EXPECT_FALSE(fs::exists(installedMarker()));

    ASSERT_TRUE(app.tap("Sure_Button"));
    app.step();
    // The button runs the log-out, which ends in a new login scene and stops the tracked timers on
    // its way.
    EXPECT_NE(dynamic_cast<mora::LoginScene*>(app.scene()), nullptr);
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u) << "log-out left a timer running";
}

TEST_F(UpdateCheckFixture, NothingOnOfferLeavesTheGameAloneAndTheLogQuiet) {
    start();
    // The second round matters: it starts a check only if the answer of the first one cleared the
    // in-flight flag.
    for (int tick = 0; tick < 2; ++tick) {
        app.advance(60);
        ASSERT_TRUE(layer->isCheckInFlight());
        ASSERT_TRUE(app.runUntil([this] { return !layer->isCheckInFlight(); }));
    }
    EXPECT_FALSE(layer->isDialogShown());
    // The one tracked timer is this layer's repeating check, which goes on after an answer of
    // false.
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 1u);
    // The local service answers a version with nothing published with that version itself.
    EXPECT_FALSE(app.logs().contains("update:"));
}

TEST_F(UpdateCheckFixture, TheTimerEndsWhenTheLayerLeavesTheScene) {
    publishMarker();
    start();
    // Leaving the scene calls onExit(), which stops the timer at once and not at the next tick.
    layer->removeFromParent();
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u);
    // Goes past the 60 s mark, where the first tick would have started a check.
    app.advance(61);
    EXPECT_FALSE(layer->isCheckInFlight());
    EXPECT_FALSE(layer->isDialogShown());
}

class E2EUpdateRoad : public UpdateFixture {};

TEST_F(E2EUpdateRoad, TheLoginSceneOffersThePackageAndBuildsItsMenuOnceItIsInstalled) {
    // The login scene also needs a lookup service, so both settings point to the local one before
    // the scene is created.
    settings()->setStringForKey(mora::config::kLookupHostKey, "127.0.0.1");
    settings()->setIntegerForKey(mora::config::kLookupPortKey, service.service().lookupPort());
    publishMarker();
    app.run(mora::LoginScene::create());
    auto* login = dynamic_cast<mora::LoginScene*>(app.scene());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(app.runUntil([this] { return app.find("Download_Button") != nullptr; }));
    // The menu has to wait while the package is on offer; it is built only after the second check
    // finds nothing more.
    EXPECT_FALSE(login->isMenuBuilt());

    ASSERT_TRUE(app.tap("Download_Button"));
    ASSERT_TRUE(app.runUntil([login] { return login->isMenuBuilt(); }));
    EXPECT_TRUE(fs::exists(installedMarker()));
    // One more frame lets the old layer's removal show before the button is looked for.
    app.step();
    EXPECT_EQ(app.find("Download_Button"), nullptr);
}

}  // namespace
