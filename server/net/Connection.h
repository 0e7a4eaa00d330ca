#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "server/net/NetLimits.h"

namespace mserver {

class AddressCounter;
class LineHandler;

// One client's TCP connection, in clear text or TLS: newline-delimited lines in, lines out.
// The socket lives on the network thread; each complete line goes to the handler on the
// handler's executor (the service's game thread), one line at a time, so that slow work
// there never stalls the network. A line above the size limit is dropped and reported; a
// client that stops reading its answers is cut off; one that takes too long over a line, or
// sends nothing for too long, is closed.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static constexpr size_t kMaxLine = 1024 * 1024;
    static constexpr size_t kMaxQueuedOutput = 16 * 1024 * 1024;

    struct Setup {
        LineHandler& handler;
        asio::any_io_executor handlerExecutor;
        asio::ssl::context* tls = nullptr;  // null: clear text
        NetLimits limits;
        AddressCounter* addresses = nullptr;  // its count for the address is given back on close
    };

    Connection(asio::ip::tcp::socket socket, std::string address, const Setup& setup, uint64_t id);

    // Network thread.
    void start();

    // Any thread.
    void send(std::string line);
    void closeAfterSending();
    void close();
    bool isOpen() const { return open_; }
    uint64_t id() const { return id_; }
    const std::string& address() const { return address_; }
    // The connection logged in or entered: the longer idle limit applies from now on.
    void signedIn() { signedIn_ = true; }

    // While held, no further line is handed to the handler (used while a request waits for
    // work done elsewhere), so answers keep the order of their requests. Handler side.
    void hold();
    void release();

    // Session slots the handlers keep per connection; handler executor only.
    int64_t userId = 0;
    int64_t roleId = 0;

private:
    using Clock = std::chrono::steady_clock;

    void pump();
    void readMore();
    std::optional<std::string> nextLine();
    void sendNow(std::string line);
    void writeNext();
    void closeNow();
    // Arms the one timer for the nearer of the idle limit and the line's deadline.
    void watch();
    template <class Fn>
    void withStream(Fn&& fn);
    template <class Fn>
    void toHandler(Fn&& fn);

    asio::ip::tcp::socket socket_;
    std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> tls_;
    std::string address_;
    LineHandler& handler_;
    asio::any_io_executor handlerExecutor_;
    NetLimits limits_;
    AddressCounter* addresses_;
    uint64_t id_;
    asio::steady_timer timer_;
    std::atomic<bool> open_{true};
    std::atomic<bool> signedIn_{false};
    std::atomic<int> holds_{0};

    // Network thread only.
    bool ready_ = false;  // the TLS handshake is done (at once in clear text)
    std::string input_;
    size_t scanned_ = 0;
    bool discarding_ = false;
    bool reading_ = false;
    bool closeWhenSent_ = false;
    std::deque<std::string> output_;
    size_t queuedBytes_ = 0;
    bool writing_ = false;
    Clock::time_point lastRequest_;
    std::optional<Clock::time_point> lineSince_;  // the first byte of the line not yet whole
    char readBuffer_[16 * 1024];
};

}  // namespace mserver
