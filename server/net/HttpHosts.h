#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "server/net/HttpLimits.h"

typedef struct ssl_ctx_st SSL_CTX;
namespace httplib {
struct Request;
}

namespace mserver {

class DeadlineHttpServer;

// The HTTP side of the service on one port, in clear text or TLS: the address lookup
// ("/patch/1.txt"), the announcement host and the update host. The announcement and update
// paths are one path segment whose folder separators are written "%2F", so they are matched
// on the raw request target, before any decoding. The version file of a content version with
// nothing published names that version itself: its clients are current, and their checks
// find no offer.
class HttpHosts {
public:
    struct Options {
        std::string host;
        uint16_t port = 0;
        std::string loginAddress;  // the body of the lookup: "host:port"
        std::filesystem::path updateDir;
        std::filesystem::path announcementDir;
        HttpLimits limits;
        SSL_CTX* tls = nullptr;  // null: clear text; else it outlives the hosts
        // POST /pay/confirm from a loopback peer, given the order id of its JSON body
        // {"orderId": ...}: the answer's status. None: the path is not served.
        std::function<int(const std::string& orderId)> confirmPayment;
    };

    explicit HttpHosts(Options options);
    ~HttpHosts();

    bool start();
    // The serving threads the machine warrants.
    static unsigned threadsForMachine();
    void stop();
    uint16_t port() const { return port_; }

    // The file a raw request target names, or empty when it names none.
    static std::optional<std::filesystem::path> fileForTarget(
        std::string_view target, const std::filesystem::path& updateDir,
        const std::filesystem::path& announcementDir);
    // The peer address is this machine's own (127.0.0.0/8, ::1, or either mapped in IPv6).
    static bool loopbackPeer(std::string_view address);

    // The content version whose version file the raw request target names, or empty.
    static std::optional<std::string> versionFileOf(std::string_view target);

private:
    int confirm(const httplib::Request& req) const;

    Options options_;
    std::unique_ptr<DeadlineHttpServer> server_;
    std::thread thread_;
    uint16_t port_ = 0;
};

}  // namespace mserver
