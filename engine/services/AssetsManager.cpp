/*
 * Checks for, downloads, verifies and installs content packages. checkAsync() and update() copy
 * the settings into a Job on the calling thread and run it through BackgroundTasks; results return
 * through Job::post(), which runs them on the main-thread queue. An update fetches the version
 * file, the signature and the package in that order, and installs only after the signature
 * matches. The cancel flag is shared by the manager and its jobs, and the installed-version record
 * on disk tells both operations what is already there.
 */
#include "engine/services/AssetsManager.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/UserDefault.h"
#include "engine/services/BackgroundTasks.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PackageInstaller.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxVersionFileBytes = 64 * 1024;
// A signature takes 128 hex digits, so this leaves ample room for white space.
constexpr size_t kMaxSignatureFileBytes = 1024;
constexpr size_t kMaxVersionLength = 64;

// The result points into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Allows only characters that trim() leaves alone, so a version written to the record reads back
// equal to itself. The unsigned char parameter matters because isalnum() is undefined for negative
// values.
bool isVersionText(std::string_view v) {
    if (v.empty() || v.size() > kMaxVersionLength) return false;
    return std::all_of(v.begin(), v.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

// Exactly n bytes written as 2n hex digits, white space around allowed.
bool decodeHex(std::string_view text, unsigned char* out, size_t n) {
    text = trim(text);
    // A 32-byte key needs 64 digits, a 64-byte signature 128.
    if (text.size() != 2 * n) return false;
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out, n, text.data(), text.size(), nullptr, &len, &end) != 0) return false;
    // Given an end pointer, sodium_hex2bin can stop at the first character that is not a hex digit
    // and still return 0, so both the length and the stopping point are checked.
    return len == n && end == text.data() + text.size();
}

// The "version" text of a version file, whatever else it holds; "" when there is none.
std::string namedVersion(std::string_view text) {
    // With exceptions turned off, a parse error yields a discarded value, which is not an object
    // and so ends at the next test.
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return {};
    auto v = doc.find("version");
    return v != doc.end() && v->is_string() ? v->get<std::string>() : std::string();
}

// A missing or malformed record reads as "", the same as nothing installed.
std::string readInstalled(const std::string& storage) {
    std::ifstream in(fs::path(storage) / AssetsManager::kInstalledVersionFile, std::ios::binary);
    if (!in) return {};
    // Room for the longest version, its newline and a little more. A longer run of text still
    // fills over 64 characters and is refused below, not cut down to a valid version.
    std::string text(kMaxVersionLength + 8, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    std::string_view v = trim(text);
    return isVersionText(v) ? std::string(v) : std::string();
}

// Writes under a temporary name and then renames it over the record, so a reader does not meet a
// half-written version. A failed write returns before the rename and leaves the old record in
// place.
bool writeInstalled(const std::string& storage, const std::string& version) {
    fs::path dir(storage);
    fs::path tmp = dir / (std::string(AssetsManager::kInstalledVersionFile) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << version << '\n';
        // Flushes so that a write error shows in the stream state tested next; the inner scope
        // then closes the file before it is renamed.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, dir / AssetsManager::kInstalledVersionFile, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

}  // namespace

// What a background job needs, copied on the frame thread so the job never touches the
// manager itself; results go back through post(), which drops them once the manager is gone.
struct AssetsManager::Job {
    std::string packageUrl, versionFileUrl, storagePath, currentVersion, publicKeyHex, caFile;
    std::chrono::milliseconds connectTimeout, checkTimeout, downloadTimeout;
    uint64_t maxPackageBytes;
    std::shared_ptr<std::atomic<bool>> cancel;
    WeakPtr<AssetsManager> owner;

    void post(std::function<void(AssetsManager&)> fn) const {
        // The closure owns copies of owner and cancel, as the Job may be freed before the queue
        // runs it. Both are tested when it runs, not when it is posted.
        MainThreadQueue::instance().post([owner = owner, cancel = cancel, fn = std::move(fn)] {
            AssetsManager* m = owner.get();
            if (m && !cancel->load()) fn(*m);
        });
    }

    HttpOptions options(std::chrono::milliseconds total, size_t cap) const {
        HttpOptions o;
        o.connectTimeout = connectTimeout;
        o.totalTimeout = total;
        o.maxBodyBytes = cap;
        o.caFile = caFile;
        return o;
    }

    // The version file, or nullopt with the error it ended in (logged).
    std::optional<VersionInfo> fetchVersion(ErrorCode& error) const {
        HttpResult r = HttpClient::getInstance()->fetch(
            versionFileUrl, options(checkTimeout, kMaxVersionFileBytes), cancel.get());
        if (!r.isSuccessStatus()) {
            // A check the client gave up on (it is ending) is no news.
            if (r.kind != HttpError::Cancelled)
                log("update: version file %s: status %ld %s", versionFileUrl.c_str(), r.status,
                    r.error.c_str());
            // An answer with a bad status, such as 404, is blamed on the version file; no complete
            // answer at all is a network error.
            error = r.completed() && r.status != 0 ? ErrorCode::VersionFile : ErrorCode::Network;
            return std::nullopt;
        }
        // The client's own version needs no package, so its size is not read.
        if (!currentVersion.empty() && namedVersion(r.body) == currentVersion)
            return VersionInfo{currentVersion, 0};
        // The size is bounded here by maxPackageBytes, which lets update() use it as its download
        // limit.
        auto info = parseVersionFile(r.body, maxPackageBytes);
        if (!info) {
            log("update: version file %s is not valid", versionFileUrl.c_str());
            error = ErrorCode::VersionFile;
        }
        return info;
    }
};

RefPtr<AssetsManager> AssetsManager::create(std::string packageUrl, std::string versionFileUrl,
                                            std::string storagePath) {
    return RefPtr<AssetsManager>(new AssetsManager(std::move(packageUrl), std::move(versionFileUrl),
                                                   std::move(storagePath)));
}

AssetsManager::AssetsManager(std::string packageUrl, std::string versionFileUrl,
                             std::string storagePath)
    : packageUrl_(std::move(packageUrl)),
      versionFileUrl_(std::move(versionFileUrl)),
      storagePath_(std::move(storagePath)),
      cancel_(std::make_shared<std::atomic<bool>>(false)) {
    // sodium_init() returns 1 when it has already run, so a second manager is no error.
    if (sodium_init() < 0) log("update: libsodium failed to initialise");
    HttpClient::getInstance();
}

AssetsManager::~AssetsManager() {
    // Running fetches and the installer were handed this same flag, and post() drops results once
    // it is set.
    cancel_->store(true);
}

// Setters called later affect only later jobs. The initialisers must follow the order of Job's
// members: several neighbours share a type, so swapping two would still compile.
std::shared_ptr<AssetsManager::Job> AssetsManager::makeJob(std::string publicKeyHex) {
    return std::make_shared<Job>(Job{packageUrl_, versionFileUrl_, storagePath_, currentVersion_,
                                     std::move(publicKeyHex), HttpClient::pinnedCertificate(),
                                     connectTimeout_, checkTimeout_, downloadTimeout_,
                                     maxPackageBytes_, cancel_, WeakPtr<AssetsManager>(this)});
}

// Reads the disk on each call, so there is no copy to refresh after an installation.
std::string AssetsManager::getInstalledVersion() const {
    return readInstalled(storagePath_);
}

void AssetsManager::checkAsync(std::function<void(bool)> done) {
    auto job = makeJob({});
    // done may hold node references, so it never leaves the frame thread: the job only
    // carries its number back.
    uint64_t id = ++lastCheckId_;
    // Checks may overlap; each callback is kept under its own number.
    pendingChecks_.emplace(id, std::move(done));
    auto answer = [id](AssetsManager& m, std::optional<VersionInfo> info, bool onOffer) {
        // Set before the callback, so getVersion() and getPackageSize() already describe this
        // answer inside it. A failed check clears the offer.
        m.offer_ = info ? *info : VersionInfo{};
        auto it = m.pendingChecks_.find(id);
        if (it == m.pendingChecks_.end()) return;
        // Moved out and erased before the call, so the callback may start another check or release
        // the manager.
        auto fn = std::move(it->second);
        m.pendingChecks_.erase(it);
        if (fn) fn(onOffer);
    };
    bool started = BackgroundTasks::instance().run([job, answer] {
        ErrorCode error = ErrorCode::Network;
        auto info = job->fetchVersion(error);
        // Versions are compared for equality, not order: with 1.0.05 running, 1.0.04 on offer also
        // counts as new. The record is read when the fetch has ended, so an installation finished
        // meanwhile is seen.
        bool onOffer = info && info->version != job->currentVersion &&
                       info->version != readInstalled(job->storagePath);
        job->post([answer, info, onOffer](AssetsManager& m) { answer(m, info, onOffer); });
    });
    if (!started) {
        // If no task could start, the caller still gets its answer, through the same queue.
        job->post([answer](AssetsManager& m) { answer(m, std::nullopt, false); });
    }
}

bool AssetsManager::update() {
    if (updating_) return false;
    std::string key = publicKey_;
    // The settings are read here, before the job starts, and only when setPublicKey() gave no key.
    if (key.empty()) key = UserDefault::getInstance()->getStringForKey(kPublicKeySetting, "");
    auto job = makeJob(key);
    updating_ = true;
    bool started = BackgroundTasks::instance().run([job] {
        // Each way out of this job must post finishUpdate() once, through fail or the last line,
        // or updating_ stays set and later updates are refused.
        auto fail = [&job](ErrorCode code, const std::string& why) {
            log("update: %s: %s", errorName(code), why.c_str());
            job->post([code](AssetsManager& m) { m.finishUpdate(code); });
        };

        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        // Tested first, so a missing or malformed key ends the update before anything is fetched.
        if (!decodeHex(job->publicKeyHex, pk, sizeof pk)) {
            return fail(ErrorCode::Signature, "no valid public key in the settings");
        }
        ErrorCode error = ErrorCode::Network;
        // Fetches the version file afresh and does not use offer_, so no earlier checkAsync() is
        // needed; offer_ itself is left unchanged.
        auto info = job->fetchVersion(error);
        if (!info) return fail(error, "no version on offer");
        if (info->version == job->currentVersion ||
            info->version == readInstalled(job->storagePath)) {
            return fail(ErrorCode::NoNewVersion, info->version + " is installed");
        }

        std::string sigUrl = signatureUrlFor(job->versionFileUrl);
        // The signature comes before the package, so an unsigned offer costs no large download.
        HttpResult sig = HttpClient::getInstance()->fetch(
            sigUrl, job->options(job->checkTimeout, kMaxSignatureFileBytes), job->cancel.get());
        // A signature is 64 bytes written as hex; a file over the limit is no signature,
        // whatever the network did.
        if (sig.kind == HttpError::TooLarge) {
            return fail(ErrorCode::Signature, sigUrl + ": longer than a signature");
        }
        // A broken transfer is a network error, while an answer such as 404 falls through to the
        // signature error below.
        if (!sig.completed()) return fail(ErrorCode::Network, sigUrl + ": " + sig.error);
        unsigned char signature[crypto_sign_BYTES];
        if (!sig.isSuccessStatus() || !decodeHex(sig.body, signature, sizeof signature)) {
            return fail(ErrorCode::Signature, "no usable signature at " + sigUrl);
        }

        // Never 0 here: parseVersionFile() refuses 0, and the zero-size result for the current
        // version has already ended in NoNewVersion. The percentage below can therefore divide by
        // it.
        const uint64_t expected = info->size;
        HttpOptions opts = job->options(job->downloadTimeout, static_cast<size_t>(expected));
        int lastTenth = -1;
        // Posts only when the tenth of a percent changes: 12.345 gives 123, and 12.39 is then
        // skipped, so a large download does not flood the queue. The captured references hold
        // because fetch() returns before these locals go.
        opts.onProgress = [&job, &lastTenth, expected](uint64_t received, uint64_t) {
            double percent = std::min(
                100.0, 100.0 * static_cast<double>(received) / static_cast<double>(expected));
            int tenth = static_cast<int>(percent * 10);
            if (tenth == lastTenth) return;
            lastTenth = tenth;
            job->post([percent](AssetsManager& m) {
                if (m.onProgress_) m.onProgress_(percent);
            });
        };
        job->post([](AssetsManager& m) {
            if (m.onProgress_) m.onProgress_(0.0);
        });
        HttpResult pkg = HttpClient::getInstance()->fetch(job->packageUrl, opts, job->cancel.get());
        if (!pkg.isSuccessStatus()) {
            return fail(ErrorCode::Network, job->packageUrl + ": status " +
                                                std::to_string(pkg.status) + " " + pkg.error);
        }
        // The limit above only stops a body that is too long; this catches a short one.
        if (pkg.body.size() != expected) {
            return fail(ErrorCode::Network, "package has " + std::to_string(pkg.body.size()) +
                                                " bytes, the version file says " +
                                                std::to_string(expected));
        }
        // Verifies the same bytes in memory that install() unpacks, and must stay ahead of it.
        if (crypto_sign_verify_detached(signature,
                                        reinterpret_cast<const unsigned char*>(pkg.body.data()),
                                        pkg.body.size(), pk) != 0) {
            return fail(ErrorCode::Signature, "package signature does not match");
        }

        PackageInstaller installer(job->storagePath);
        const std::string version = info->version;
        // The record is written from a callback handed to install(), not after it returns, so the
        // installer receives the outcome of that write.
        auto result = installer.install(
            pkg.body, [&] { return writeInstalled(job->storagePath, version); }, job->cancel.get());
        if (!result.ok()) {
            // Cancelled is reported as Storage, but it comes with the flag that makes post() drop
            // results, so that code shows only in the log.
            bool storage = result.status == PackageInstaller::Status::Storage ||
                           result.status == PackageInstaller::Status::Cancelled;
            return fail(storage ? ErrorCode::Storage : ErrorCode::Unzip, result.message);
        }
        logDebug("update: installed %s into %s", version.c_str(), job->storagePath.c_str());
        job->post([](AssetsManager& m) { m.finishUpdate(std::nullopt); });
    });
    // Nothing was queued, so no callback will come; the false return is the only sign.
    if (!started) {
        updating_ = false;
        return false;
    }
    return true;
}

void AssetsManager::finishUpdate(std::optional<ErrorCode> error) {
    // Cleared before the callbacks, so one of them may call update() again.
    updating_ = false;
    if (error) {
        if (onError_) onError_(*error);
    } else if (onSuccess_) {
        onSuccess_();
    }
}

std::optional<AssetsManager::VersionInfo> AssetsManager::parseVersionFile(std::string_view text,
                                                                          uint64_t maxSize) {
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto v = doc.find("version");
    auto s = doc.find("size");
    // The size must be a JSON integer: "12345" in quotes and 12345.0 are both refused.
    if (v == doc.end() || !v->is_string() || s == doc.end() || !s->is_number_integer()) {
        return std::nullopt;
    }
    const auto& version = v->get_ref<const std::string&>();
    if (!isVersionText(version)) return std::nullopt;
    // A negative number passes the integer test above but is not unsigned, so it ends as nullopt.
    if (s->is_number_unsigned()) {
        uint64_t size = s->get<uint64_t>();
        if (size > 0 && size <= maxSize) return VersionInfo{version, size};
    }
    return std::nullopt;
}

std::string AssetsManager::signatureUrlFor(const std::string& url) {
    // Sets the query or fragment aside and puts it back at the end: content/version?c=2 becomes
    // content/update.sig?c=2, and content/v.json?c=2 becomes content/v.json.sig?c=2.
    size_t end = url.find_first_of("?#");
    if (end == std::string::npos) end = url.size();
    std::string path = url.substr(0, end);
    size_t start = 0;
    if (size_t slash = path.rfind('/'); slash != std::string::npos) start = slash + 1;
    // The last separator of either kind wins. In a/b%2Fversion the slash gives start 2, then %2F
    // at 3 moves it to 6, where "version" begins.
    for (const char* sep : {"%2F", "%2f"}) {
        size_t p = path.rfind(sep);
        if (p != std::string::npos && p + 3 > start) start = p + 3;
    }
    if (path.compare(start, std::string::npos, "version") == 0) {
        path.replace(start, std::string::npos, "update.sig");
    } else {
        path += ".sig";
    }
    return path + url.substr(end);
}

const char* AssetsManager::errorName(ErrorCode code) {
    // With no default label, a compiler can warn when a new code lacks its case; the final return
    // covers values outside the enum.
    switch (code) {
        case ErrorCode::Network:
            return "network";
        case ErrorCode::VersionFile:
            return "version file";
        case ErrorCode::NoNewVersion:
            return "no new version";
        case ErrorCode::Signature:
            return "signature";
        case ErrorCode::Unzip:
            return "unzip";
        case ErrorCode::Storage:
            return "storage";
    }
    return "unknown";
}

}  // namespace engine
