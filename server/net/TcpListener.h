#pragma once

#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace mserver {

class Connection;
class LineHandler;

// Accepts connections on one port and hands each to a Connection bound to the handler.
class TcpListener {
public:
    TcpListener(asio::io_context& io, LineHandler& handler);

    // Binds host:port (port 0: an ephemeral one); false when the address is not usable.
    bool open(const std::string& host, uint16_t port);
    uint16_t port() const { return port_; }
    // Stops accepting and closes every connection it made. Network thread only.
    void close();

private:
    void acceptNext();

    asio::io_context& io_;
    LineHandler& handler_;
    asio::ip::tcp::acceptor acceptor_;
    uint16_t port_ = 0;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, std::weak_ptr<Connection>> connections_;
};

}  // namespace mserver
