/*
 * Answers HTTP requests for files, an address text and payment confirmations from a listener
 * thread of its own. start() configures a fresh server, binds it and returns true once the
 * listening loop runs; stop() ends the loop, joins the thread and frees the server. Requests meet
 * the pre-routing handler first, which answers them itself except for a POST to the confirmation
 * path, and that goes on to confirm(). File requests are matched on the raw target, cut down to
 * checked names and read whole from disk.
 */
#include "server/net/HttpHosts.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "server/ServerLog.h"
#include "server/net/DeadlineHttpServer.h"

namespace mserver {
namespace {

// Both prefixes spell the separator with a capital F because targets are normalised before the
// comparison; a lower-case one here would match nothing.
constexpr std::string_view kUpdatePrefix = "/orvane%2Fduskmere%2F";
constexpr std::string_view kAnnouncementPrefix = "/pellbrook%2Fcinderfall%2Fannouncement%2F";
constexpr std::string_view kSeparator = "%2F";
constexpr std::string_view kVersionFile = "version";
constexpr const char* kPayConfirm = "/pay/confirm";
// In bytes. A file of exactly this size is still served; the bound matters because readFile()
// holds the whole content in memory.
constexpr std::uintmax_t kMaxServedFile = 256u * 1024u * 1024u;

// A file or version name: letters, digits, '.', '_' and '-', never "." or "..".
bool plainName(std::string_view name, size_t maxSize) {
    // Neither '/' nor '%' passes, so an accepted name stays one path component and carries no
    // further escaped separator.
    if (name.empty() || name.size() > maxSize || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// Percent escapes are case-insensitive; a client may write "%2f".
std::string normaliseEscapes(std::string_view target) {
    std::string out(target);
    // Stopping two short of the end leaves a cut-off escape such as a final "%2" as it is. Letters
    // outside escapes keep their case: "/Ab%2fc" becomes "/Ab%2Fc".
    for (size_t i = 0; i + 2 < out.size(); ++i) {
        if (out[i] == '%') {
            out[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i + 1])));
            out[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i + 2])));
        }
    }
    return out;
}

// Without the query, escapes in upper case.
std::string normalisedTarget(std::string_view rawTarget) {
    return normaliseEscapes(rawTarget.substr(0, rawTarget.find('?')));
}

// Both views point into the target given to updateFileOf(), so that text has to outlive them.
struct UpdateFile {
    std::string_view version, file;
};

// "<prefix><version>%2F<file>" with plain names, from a normalised target.
std::optional<UpdateFile> updateFileOf(std::string_view target) {
    if (!target.starts_with(kUpdatePrefix)) return std::nullopt;
    auto rest = target.substr(kUpdatePrefix.size());
    // The first separator splits the rest: "1.2.0%2Fdata.bin" gives version "1.2.0" and file
    // "data.bin". A second one would land in the file name, where its '%' is refused.
    auto sep = rest.find(kSeparator);
    if (sep == std::string_view::npos) return std::nullopt;
    UpdateFile named{rest.substr(0, sep), rest.substr(sep + kSeparator.size())};
    if (!plainName(named.version, 64) || !plainName(named.file, 64)) return std::nullopt;
    return named;
}

// An empty file yields an empty string, not nullopt, so it is served as it stands and does not
// fall back to the generated version answer.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxServedFile) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

HttpHosts::HttpHosts(Options options) : options_(std::move(options)) {}

// Destroying a std::thread that is still joinable terminates the process, so the listener is
// joined first.
HttpHosts::~HttpHosts() {
    stop();
}

std::optional<std::string> HttpHosts::versionFileOf(std::string_view target) {
    // The names are views into this text.
    const std::string normalised = normalisedTarget(target);
    auto named = updateFileOf(normalised);
    if (!named || named->file != kVersionFile) return std::nullopt;
    return std::string(named->version);
}

std::optional<std::filesystem::path> HttpHosts::fileForTarget(
    std::string_view rawTarget, const std::filesystem::path& updateDir,
    const std::filesystem::path& announcementDir) {
    const std::string target = normalisedTarget(rawTarget);
    std::string_view t = target;
    if (t.starts_with(kAnnouncementPrefix)) {
        auto file = t.substr(kAnnouncementPrefix.size());
        if (!plainName(file, 64)) return std::nullopt;
        return announcementDir / std::string(file);
    }
    if (auto named = updateFileOf(t))
        return updateDir / std::string(named->version) / std::string(named->file);
    return std::nullopt;
}

bool HttpHosts::loopbackPeer(std::string_view address) {
    if (address.starts_with("::ffff:")) address.remove_prefix(7);
    return address == "::1" || address.starts_with("127.");
}

// hardware_concurrency() may return 0, which counts as one core here. Four cores give 16 threads,
// one core is raised to 8, and 32 cores are cut from 128 to 64.
unsigned HttpHosts::threadsForMachine() {
    // The threads mostly wait on slow clients, so several per core.
    return std::clamp(4 * std::max(1u, std::thread::hardware_concurrency()), 8u, 64u);
}

bool HttpHosts::start() {
    server_ = std::make_unique<DeadlineHttpServer>(options_.limits, options_.tls);
    const unsigned threads =
        options_.limits.threads > 0 ? options_.limits.threads : threadsForMachine();
    // httplib takes ownership of the pool returned here.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(64 * 1024);
    // Handled ends the request here, Unhandled passes it on to the routes. Without a
    // confirmPayment callback the confirmation path has no special case: a POST gets 405 from the
    // method check and a GET ends in 404.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Its body is read after this handler: the route below takes it.
        if (options_.confirmPayment && req.path == kPayConfirm) {
            if (req.method == "POST") return httplib::Server::HandlerResponse::Unhandled;
            res.status = 405;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.target == "/patch/1.txt") {
            res.set_content(options_.loginAddress, "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        auto file = fileForTarget(req.target, options_.updateDir, options_.announcementDir);
        std::optional<std::string> body = file ? readFile(*file) : std::nullopt;
        // A readable file on disk wins; the generated version answer is only tried after that, so
        // a published version file is never hidden by it.
        if (!body) {
            if (auto version = versionFileOf(req.target)) {
                res.set_content(nlohmann::json{{"version", *version}}.dump(), "application/json");
            } else {
                res.status = 404;
            }
            return httplib::Server::HandlerResponse::Handled;
        }
        res.set_content(std::move(*body), "application/octet-stream");
        return httplib::Server::HandlerResponse::Handled;
    });

    if (options_.confirmPayment)
        server_->Post(kPayConfirm, [this](const httplib::Request& req, httplib::Response& res) {
            res.status = confirm(req);
        });

    // Binding before the thread starts lets a failure be reported to the caller. With port 0 the
    // system chooses, and port() then tells its choice.
    int bound = options_.port == 0
                    ? server_->bind_to_any_port(options_.host)
                    : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (bound <= 0) {
        ServerLog::warn("cannot listen for HTTP on " + options_.host + ":" +
                        std::to_string(options_.port));
        server_.reset();
        return false;
    }
    port_ = static_cast<uint16_t>(bound);
    // Shared with the thread, which may set the flag long after start() has returned and its
    // locals are gone.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([server = server_.get(), ended] {
        server->listen_after_bind();
        ended->store(true);
    });
    // stop() before the listening loop has begun would be lost, so wait until it runs.
    while (!server_->is_running() && !ended->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended->load()) {
        ServerLog::warn("the HTTP listener ended at once");
        stop();
        return false;
    }
    return true;
}

// Runs on a serving thread, so calls can overlap. The result is the HTTP status: 403 for a foreign
// peer, 400 for a malformed body, else what the callback returns.
int HttpHosts::confirm(const httplib::Request& req) const {
    // Confirming a payment is the provider's part; only this machine stands in for it.
    if (!loopbackPeer(req.remote_addr)) {
        ServerLog::warn("payment confirmation from " + req.remote_addr + " refused");
        return 403;
    }
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    // A text that does not parse gives a discarded value, which is no object. contains() has to
    // come before the lookup, since [] on a const object needs an existing key.
    if (!body.is_object() || !body.contains("orderId") || !body["orderId"].is_string()) return 400;
    return options_.confirmPayment(body["orderId"].get<std::string>());
}

// The join comes before the reset because the thread uses the server through a raw pointer. A
// second call finds no server and does nothing.
void HttpHosts::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

}  // namespace mserver
