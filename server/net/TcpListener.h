#pragma once

#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/net/Connection.h"

namespace mserver {

// Accepts connections on one port and hands each to a Connection made from the setup. An
// address that already holds its share of connections is turned away at once.
class TcpListener {
public:
    TcpListener(asio::io_context& io, const Connection::Setup& setup);

    // Binds host:port (port 0: an ephemeral one); false when the address is not usable.
    bool open(const std::string& host, uint16_t port);
    uint16_t port() const { return port_; }
    // Stops accepting and closes every connection it made. Network thread only.
    void close();

    // The remote address as the per-address count knows it (IPv4 in IPv6 read as IPv4).
    static std::string addressOf(const asio::ip::tcp::endpoint& endpoint);

private:
    void acceptNext();

    asio::io_context& io_;
    Connection::Setup setup_;
    asio::ip::tcp::acceptor acceptor_;
    uint16_t port_ = 0;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, std::weak_ptr<Connection>> connections_;
};

}  // namespace mserver
