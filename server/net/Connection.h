#pragma once

#include <asio.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace mserver {

class LineHandler;

// One client's TCP connection: newline-delimited lines in, lines out. A line above the size
// limit is dropped and reported; a client that stops reading its answers is cut off rather
// than let the service's memory grow.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static constexpr size_t kMaxLine = 1024 * 1024;
    static constexpr size_t kMaxQueuedOutput = 16 * 1024 * 1024;

    Connection(asio::ip::tcp::socket socket, LineHandler& handler, uint64_t id);

    void start();
    // Queues one line; the newline is added here.
    void send(std::string line);
    // Sends what is queued, then closes.
    void closeAfterSending();
    void close();
    bool isOpen() const { return open_; }
    uint64_t id() const { return id_; }

    // While held, no further line is handed to the handler (used while a request waits for
    // work done off the network thread), so answers keep the order of their requests.
    void hold() { held_ = true; }
    void release();

    // Session slots the handlers keep per connection.
    int64_t userId = 0;
    int64_t roleId = 0;

private:
    void pump();
    void readMore();
    std::optional<std::string> nextLine();
    void writeNext();

    asio::ip::tcp::socket socket_;
    LineHandler& handler_;
    uint64_t id_;
    std::string input_;
    size_t scanned_ = 0;
    bool discarding_ = false;
    bool reading_ = false;
    bool held_ = false;
    bool open_ = true;
    bool closeWhenSent_ = false;
    std::deque<std::string> output_;
    size_t queuedBytes_ = 0;
    bool writing_ = false;
    char readBuffer_[16 * 1024];
};

}  // namespace mserver
