#pragma once
// Content updates. A version file on the update host names the version on offer and the
// package size; a detached Ed25519 signature of the package lies beside it (see
// docs/update-package.md). check asks whether that version is installed yet; update
// downloads the package, verifies it against the public key, unpacks it into the storage
// directory and only then records the version as installed. Both run off the frame thread
// and answer on it; once the manager is gone, nothing it started calls back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

class AssetsManager : public Ref {
public:
    enum class ErrorCode {
        Network,       // host unreachable, time-out, bad status, truncated or oversized body
        VersionFile,   // version file missing its fields or not parseable
        NoNewVersion,  // update() while the version on offer is the installed one
        Signature,     // signature missing or malformed, no valid key, or no match
        Unzip,         // corrupt archive, refused entry, too large once unpacked
        Storage,       // the storage directory could not be written
    };

    struct VersionInfo {
        std::string version;
        uint64_t size = 0;
    };

    // Settings key of the public key (64 hex digits) that packages must be signed with.
    static constexpr const char* kPublicKeySetting = "update_public_key";
    // The installed-version record, inside the storage directory.
    static constexpr const char* kInstalledVersionFile = ".mora-installed-version";

    static RefPtr<AssetsManager> create(std::string packageUrl, std::string versionFileUrl,
                                        std::string storagePath);
    ~AssetsManager() override;

    void setConnectionTimeout(std::chrono::milliseconds t) { connectTimeout_ = t; }
    void setCheckTimeout(std::chrono::milliseconds t) { checkTimeout_ = t; }
    void setDownloadTimeout(std::chrono::milliseconds t) { downloadTimeout_ = t; }
    void setMaxPackageBytes(uint64_t bytes) { maxPackageBytes_ = bytes; }
    // Overrides the key from the settings (64 hex digits).
    void setPublicKey(std::string hex) { publicKey_ = std::move(hex); }
    // The content version the client runs: a version file naming it offers nothing, so a
    // host with no package for that version may answer with it (its size is not read).
    void setCurrentVersion(std::string version) { currentVersion_ = std::move(version); }

    // All three run on the frame thread. Progress is 0 to 100, from the bytes received.
    void setProgressCallback(std::function<void(double percent)> fn) {
        onProgress_ = std::move(fn);
    }
    void setSuccessCallback(std::function<void()> fn) { onSuccess_ = std::move(fn); }
    void setErrorCallback(std::function<void(ErrorCode)> fn) { onError_ = std::move(fn); }

    // Fetches the version file in the background; done(true) on the frame thread when it
    // names a version that is not installed yet (neither the last installed one nor the
    // current one). Any failure (network, time-out, bad file)
    // answers false. Afterwards getVersion() and getPackageSize() describe the offer.
    void checkAsync(std::function<void(bool)> done);
    // Starts the download and installation; false (and nothing started) while one runs.
    bool update();
    bool isUpdating() const { return updating_; }

    const std::string& getVersion() const { return offer_.version; }
    uint64_t getPackageSize() const { return offer_.size; }
    // The version recorded by the last complete installation, "" when none.
    std::string getInstalledVersion() const;
    const std::string& getStoragePath() const { return storagePath_; }
    const std::string& getPackageUrl() const { return packageUrl_; }
    const std::string& getVersionFileUrl() const { return versionFileUrl_; }

    // {"version":"1.0.05","size":12345}; nullopt for anything else.
    static std::optional<VersionInfo> parseVersionFile(std::string_view text, uint64_t maxSize);
    // Where the signature lies: the version file's last name "version" becomes "update.sig"
    // (any other last name gets ".sig" appended); "%2F" counts as a separator.
    static std::string signatureUrlFor(const std::string& versionFileUrl);
    static const char* errorName(ErrorCode code);

private:
    AssetsManager(std::string packageUrl, std::string versionFileUrl, std::string storagePath);

    struct Job;
    std::shared_ptr<Job> makeJob(std::string publicKeyHex);
    void finishUpdate(std::optional<ErrorCode> error);

    std::string packageUrl_, versionFileUrl_, storagePath_;
    std::chrono::milliseconds connectTimeout_{3000};
    std::chrono::milliseconds checkTimeout_{10000};
    std::chrono::milliseconds downloadTimeout_{600000};
    uint64_t maxPackageBytes_ = 256ull * 1024 * 1024;
    std::string publicKey_;
    std::string currentVersion_;
    std::function<void(double)> onProgress_;
    std::function<void()> onSuccess_;
    std::function<void(ErrorCode)> onError_;
    VersionInfo offer_;
    std::map<uint64_t, std::function<void(bool)>> pendingChecks_;
    uint64_t lastCheckId_ = 0;
    bool updating_ = false;
    // Shared with every background job; set when the manager goes.
    std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace engine
