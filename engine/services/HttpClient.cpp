/*
 * Runs libcurl transfers that can be cancelled, either blocking through fetch() or on a worker
 * through get(). get() registers a cancel flag, runs fetch() as a background task and posts the
 * result to the main-thread queue, where the flag and the owner are checked before the callback
 * runs. During a transfer, libcurl calls onBody to collect data and onTick to look at the
 * request's flag and the client-wide stopping_. shutdown() sets both kinds of flag and then waits
 * for the workers.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/UserDefault.h"
#include "engine/services/BackgroundTasks.h"

namespace engine {
namespace {

// Lives on the stack of fetch(). The raw pointers stay valid because curl_easy_perform returns
// only after the last call to onBody or onTick.
struct Transfer {
    const HttpOptions* options;
    const std::atomic<bool>* cancel;
    const std::atomic<bool>* stopping;
    CURL* curl;
    std::string body;
    bool overCap = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a cap of 4194304, a body of 4190000 bytes and a block of 16384 would reach 4206384, so
    // the block is refused whole. Returning less than n makes libcurl abort with a write error;
    // overCap lets fetch() report TooLarge instead.
    if (t->body.size() + n > t->options->maxBodyBytes) {
        t->overCap = true;
        return 0;
    }
    t->body.append(data, n);
    if (t->options->onProgress) {
        curl_off_t total = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        // libcurl gives -1 for an unknown length, which is passed on as 0.
        t->options->onProgress(t->body.size(), total > 0 ? static_cast<uint64_t>(total) : 0);
    }
    return n;
}

// A nonzero return aborts the transfer. libcurl calls this even while no data moves, so a stalled
// request can be cancelled too.
int onTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return ((t->cancel && t->cancel->load()) || t->stopping->load()) ? 1 : 0;
}

// libcurl does not treat a timeout of 0 as "at once" but as no limit or its own default, so zero
// and negative durations become 1 ms.
long millis(std::chrono::milliseconds d) {
    return static_cast<long>(std::max<int64_t>(1, d.count()));
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    // Not thread-safe in libcurl, so it runs once here before any worker exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Constructed first so that it is destroyed after this client, whose destructor waits on it.
    BackgroundTasks::instance();
}

HttpClient::~HttpClient() {
    shutdown();
}

std::shared_ptr<std::atomic<bool>> HttpClient::track() {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // The list holds weak references, so flags of finished requests expire by themselves; sweeping
    // them here keeps the list from growing.
    std::erase_if(inFlight_, [](const auto& w) { return w.expired(); });
    inFlight_.push_back(flag);
    return flag;
}

void HttpClient::cancelAll() {
    std::lock_guard lock(mutex_);
    for (auto& w : inFlight_) {
        if (auto flag = w.lock()) flag->store(true);
    }
    inFlight_.clear();
}

void HttpClient::shutdown() {
    // Blocking fetches of other workers (update downloads) end too, so the wait is short.
    stopping_ = true;
    cancelAll();
    BackgroundTasks::instance().waitIdle();
    // Cleared only when no task is left; earlier, a transfer still running could miss it, and left
    // set it would abort later requests.
    stopping_ = false;
}

std::string HttpClient::pinnedCertificate() {
    return UserDefault::getInstance()->getStringForKey(kCertificateSetting, "");
}

HttpRequest HttpClient::get(const std::string& url, const HttpOptions& given, Callback callback,
                            Ref* owner) {
    HttpOptions options = given;
    if (options.caFile.empty()) options.caFile = pinnedCertificate();
    auto flag = track();
    WeakPtr<Ref> weakOwner(owner);
    // An empty weakOwner means either no owner or a destroyed one; this tells the two apart.
    bool hasOwner = owner != nullptr;
    // The callback may hold references to nodes, whose counts are not thread-safe: it is
    // only ever moved on the worker and destroyed on the frame thread, inside the closure.
    auto job = [this, url, options, flag, weakOwner, hasOwner,
                callback = std::move(callback)]() mutable {
        HttpResult result = fetch(url, options, flag.get());
        MainThreadQueue::instance().post([flag, weakOwner, hasOwner, callback = std::move(callback),
                                          result = std::move(result)] {
            // Checked on the frame thread just before the call, so a cancel() made after the
            // transfer ended still stops the callback.
            if (flag->load() || (hasOwner && !weakOwner.get())) return;
            if (callback) callback(result);
        });
    };
    // When the task is refused the callback never runs, and the caller still gets a token.
    if (!BackgroundTasks::instance().run(std::move(job))) {
        log("http: not started after shutdown: %s", url.c_str());
    }
    return HttpRequest(flag);
}

HttpResult HttpClient::fetch(const std::string& url, const HttpOptions& options,
                             const std::atomic<bool>* cancel) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.kind = HttpError::Transfer;
        result.error = "curl_easy_init failed";
        return result;
    }
    Transfer t{&options, cancel, &stopping_, curl, {}, false};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for timeouts, which would affect the whole process and not
    // just this worker.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(options.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis(options.totalTimeout));
    // Rejects a body whose announced length is too large before it is read; onBody catches those
    // with no announced length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "mora-client");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default, and without this onTick would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());

    CURLcode code = curl_easy_perform(curl);
    // Read for failed transfers too, so a result can carry status 200 together with TooLarge.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    // An HTTP error such as 404 also ends here, with its body, because only the transfer itself is
    // judged.
    if (code == CURLE_OK) {
        result.body = std::move(t.body);
        return result;
    }
    // Must come before the switch, where the write error caused by onBody would count as Transfer.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result.kind = HttpError::TooLarge;
        result.error = "body over " + std::to_string(options.maxBodyBytes) + " bytes";
        return result;
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            result.kind = HttpError::Timeout;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            result.kind = HttpError::Connect;
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            result.kind = HttpError::Cancelled;
            break;
        default:
            result.kind = HttpError::Transfer;
            break;
    }
    // libcurl does not fill errbuf for every failure, hence the general text as a fallback.
    result.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    return result;
}

}  // namespace engine
