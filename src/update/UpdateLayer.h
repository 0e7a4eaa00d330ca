#pragma once
// The start-up update: asks the update host whether a content package is on offer for the
// stored version and, when one is, shows the update dialog, whose only way on is to
// download and install the package. The login scene adds the layer to itself (the scene
// must be an UpdateHost) and calls checkUpdate.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/AssetsManager.h"
#include "src/ScreenLayer.h"

namespace mora {

class UpdateLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/update/UpdateScene";

    // An empty layer holding the stored version and the download directory.
    static engine::RefPtr<UpdateLayer> create();

    // The check runs in the background and answers on the frame thread: done(true) once the
    // update dialog is built and shown, done(false) with nothing shown (nothing on offer, no
    // host, a time-out or a bad version file). done never runs once the layer is gone.
    void checkUpdate(std::function<void(bool onOffer)> done);
    // Builds the update dialog (called by checkUpdate when a package is on offer).
    void createLayerMenu();
    // The size of the package on offer, as the dialog's title shows it.
    std::string getContentLength() const;

    // "1.0MB", "1.0KB", "1023B", "0B".
    static std::string sizeText(uint64_t bytes);
    // Addresses on the update host for a stored version (one path segment, "%2F" between
    // its folders).
    static std::string versionFileUrl(const std::string& host, const std::string& version);
    static std::string packageUrl(const std::string& host, const std::string& version);
    // A manager for the stored version on the configured update host, with the 3 s
    // connection time-out; null when no host is configured or nothing could be installed.
    static engine::RefPtr<engine::AssetsManager> createAssetsManager(
        const std::string& version, const std::string& downloadDir);

    const std::string& getStoredVersion() const { return version_; }
    bool isDialogShown() const { return dialog_ != nullptr; }
    // Made on first use; null when no update host is configured.
    engine::AssetsManager* getAssetsManager();

protected:
    UpdateLayer() = default;

private:
    void startDownload();
    void onProgress(double percent);
    void onSuccess();

    std::string version_;
    std::string downloadDir_;
    engine::RefPtr<engine::AssetsManager> manager_;
    engine::Node* dialog_ = nullptr;
};

}  // namespace mora
