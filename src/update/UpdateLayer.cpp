/*
 * Checks for a content package, offers it in a dialog and installs it when the player presses the
 * button. checkUpdate() sets the manager's callbacks and starts the check; an offer builds the
 * dialog, startDownload() starts the installation, and the manager's callbacks then feed
 * onProgress() and onSuccess(). On success the parent checks again before this layer closes. The
 * dialog and the manager are each made at most once per layer, and the methods test both for null
 * because either may be absent.
 */
#include "src/update/UpdateLayer.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/net/NativeGlobals.h"
#include "src/Formatted.h"
#include "src/config.h"
#include "src/moraVersion.h"
#include "src/update/UpdateHost.h"

namespace mora {
namespace {

constexpr std::chrono::seconds kConnectTimeout{3};

std::string updatePath(const std::string& host, const std::string& version, const char* file) {
    return host + "/orvane%2Fduskmere%2F" + version + "%2F" + file;
}

}  // namespace

engine::RefPtr<UpdateLayer> UpdateLayer::create() {
    engine::RefPtr<UpdateLayer> layer(new UpdateLayer());
    layer->version_ = storedVersion();
    layer->downloadDir_ = createDownloadDir();
    return layer;
}

std::string UpdateLayer::versionFileUrl(const std::string& host, const std::string& version) {
    return updatePath(host, version, "version");
}

std::string UpdateLayer::packageUrl(const std::string& host, const std::string& version) {
    return updatePath(host, version, "update.zip");
}

std::string UpdateLayer::sizeText(uint64_t bytes) {
    constexpr uint64_t kKB = 1024, kMB = 1024 * 1024;
    // The unit is chosen from the whole byte count before rounding, so 1048575 bytes, one short of
    // a megabyte, still prints as "1024.0KB".
    if (bytes >= kMB) return formatted("%0.1fMB", static_cast<double>(bytes) / kMB);
    if (bytes >= kKB) return formatted("%0.1fKB", static_cast<double>(bytes) / kKB);
    if (bytes > 0) return formatted("%lluB", static_cast<unsigned long long>(bytes));
    return "0B";
}

engine::RefPtr<engine::AssetsManager> UpdateLayer::createAssetsManager(
    const std::string& version, const std::string& downloadDir) {
    std::string host = config::updateHost();
    // Without a download directory nothing could be installed, so nothing is offered.
    if (host.empty() || downloadDir.empty()) return nullptr;
    auto manager = engine::AssetsManager::create(packageUrl(host, version),
                                                 versionFileUrl(host, version), downloadDir);
    manager->setConnectionTimeout(kConnectTimeout);
    manager->setCurrentVersion(version);
    return manager;
}

// The manager stays owned by the layer; the pointer is only lent. A null result is not remembered,
// so the next call tries again.
engine::AssetsManager* UpdateLayer::getAssetsManager() {
    if (!manager_) manager_ = createAssetsManager(version_, downloadDir_);
    return manager_.get();
}

std::string UpdateLayer::getContentLength() const {
    return sizeText(manager_ ? manager_->getPackageSize() : 0);
}

void UpdateLayer::checkUpdate(std::function<void(bool)> done) {
    engine::WeakPtr<UpdateLayer> self(this);
    engine::AssetsManager* manager = getAssetsManager();
    if (!manager) {
        // Posted rather than called directly, so the caller gets its answer after checkUpdate()
        // has returned, as with a real check.
        engine::MainThreadQueue::instance().post([self, done = std::move(done)] {
            if (self && done) done(false);
        });
        return;
    }
    // The callbacks hold the layer weakly: it owns the manager, and a strong reference kept in
    // there would form a cycle that never frees either.
    manager->setSuccessCallback([self] {
        if (UpdateLayer* layer = self.get()) layer->onSuccess();
    });
    // Whatever went wrong, the dialog stays and the button may be pressed again.
    manager->setErrorCallback([](engine::AssetsManager::ErrorCode code) {
        engine::log("update: installation failed (%s)", engine::AssetsManager::errorName(code));
    });
    manager->setProgressCallback([self](double percent) {
        if (UpdateLayer* layer = self.get()) layer->onProgress(percent);
    });
    manager->checkAsync([self, done = std::move(done)](bool onOffer) {
        UpdateLayer* layer = self.get();
        if (!layer) return;
        // The dialog is built before done runs, so a caller told true can already find it.
        if (onOffer) layer->createLayerMenu();
        if (done) done(onOffer);
    });
}

void UpdateLayer::createLayerMenu() {
    // The title needs the manager's version and package size, so there is no dialog without a
    // manager; a second call keeps the first dialog.
    if (dialog_ || !manager_) return;
    dialog_ = loadLayout(kLayout);

    seek<engine::ui::Text>("Download_Title")
        ->setString(formatted("有更新版本%s (%s)，点击确定下载", manager_->getVersion().c_str(),
                              getContentLength().c_str()));
    seek<engine::ui::Text>("Version_Label")->setString(formatted("v %s", version_.c_str()));
    seek<engine::ui::LoadingBar>("Download_Progress")->setPercent(0);
    seek<engine::ui::Text>("Download_Label")->setString("");
    onClick("Download_Button", [this] { startDownload(); });
}

void UpdateLayer::startDownload() {
    if (manager_) manager_->update();
}

void UpdateLayer::onProgress(double percent) {
    // The bar and the label exist only once the layout is loaded.
    if (!dialog_) return;
    seek<engine::ui::LoadingBar>("Download_Progress")->setPercent(static_cast<float>(percent));
    seek<engine::ui::Text>("Download_Label")->setString(formatted("%0.1f%%", percent));
}

void UpdateLayer::onSuccess() {
    // Keeps the layer alive until this method ends, even if the parent drops its own reference in
    // between.
    engine::RefPtr<UpdateLayer> keep(this);
    // The parent checks again before this layer goes, so it never stands without one.
    if (auto* host = dynamic_cast<UpdateHost*>(getParent())) host->checkUpdate();
    close();
}

}  // namespace mora
