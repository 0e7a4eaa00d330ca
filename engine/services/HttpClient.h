#pragma once
// HTTP(S) GET over libcurl. Requests run on a background thread; the result comes back on
// the frame thread through the main-thread queue. The client never interprets a status for
// the caller: every result carries status, body and error, and each caller decides.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds totalTimeout{10000};
    // A body longer than this ends the transfer with HttpError::TooLarge and no body.
    size_t maxBodyBytes = 4 * 1024 * 1024;
    // PEM file of trust anchors used instead of the system store (self-hosted update hosts).
    // get() fills it from the setting kCertificateSetting when left empty.
    std::string caFile;
    // Called on the worker thread as the body arrives: bytes received so far and the
    // announced length (0 when the server sent none).
    std::function<void(uint64_t received, uint64_t total)> onProgress;
};

enum class HttpError { None, Timeout, Connect, TooLarge, Cancelled, Transfer };

struct HttpResult {
    long status = 0;
    std::string body;
    // Empty when the transfer completed, whatever the status.
    std::string error;
    HttpError kind = HttpError::None;
    bool completed() const { return kind == HttpError::None; }
    bool isSuccessStatus() const { return completed() && status >= 200 && status < 300; }
};

// Returned by HttpClient::get. cancel() makes sure the callback never runs and aborts the
// transfer soon after; dropping the token without cancel() lets the request finish.
class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    void cancel() {
        if (flag_) flag_->store(true);
    }
    bool isCancelled() const { return flag_ && flag_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    // Settings key: a PEM certificate the client trusts alone, in place of the system store,
    // for its own servers (a self-hosted service with a certificate of its own). Read on the
    // frame thread only.
    static constexpr const char* kCertificateSetting = "server_certificate";
    static std::string pinnedCertificate();

    static HttpClient* getInstance();

    // Starts a GET on a worker thread. The callback runs on the frame thread, unless the
    // token was cancelled or the owner (when given) has been destroyed by then.
    HttpRequest get(const std::string& url, const HttpOptions& options, Callback callback,
                    Ref* owner = nullptr);
    // Blocking GET for code that already runs off the frame thread. A set cancel flag
    // aborts the transfer with HttpError::Cancelled.
    HttpResult fetch(const std::string& url, const HttpOptions& options,
                     const std::atomic<bool>* cancel = nullptr);

    // Cancels every request started with get(); none of their callbacks will run.
    void cancelAll();
    // Aborts every transfer in flight, fetch() calls included, and waits for the workers
    // (end of the client). Requests made afterwards run normally.
    void shutdown();

    ~HttpClient();

private:
    HttpClient();
    std::shared_ptr<std::atomic<bool>> track();

    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::weak_ptr<std::atomic<bool>>> inFlight_;
};

}  // namespace engine
