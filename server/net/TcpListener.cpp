/*
 * Runs an accept loop on the io_context: open binds the port and starts the first accept, and each
 * completed accept starts the next until close shuts the acceptor. A new socket must first get a
 * place in the per-address count, when the setup has one, before a Connection is made and started.
 * The listener keeps only weak references, which serve close and do not keep a connection alive.
 */
#include "server/net/TcpListener.h"

#include "server/ServerLog.h"
#include "server/net/AddressCounter.h"

namespace mserver {

TcpListener::TcpListener(asio::io_context& io, const Connection::Setup& setup)
    : io_(io), setup_(setup), acceptor_(io) {}

std::string TcpListener::addressOf(const asio::ip::tcp::endpoint& endpoint) {
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

bool TcpListener::open(const std::string& host, uint16_t port) {
    asio::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        ServerLog::warn("not an IP address: " + host);
        return false;
    }
    asio::ip::tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the ones before succeeded, so ec still holds the first error for the
    // warning below. The reuse option has to be set before bind to have an effect.
    if (!ec) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        ServerLog::warn("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                        ec.message());
        return false;
    }
    // With port 0 the system picks the port, so the real one is read back from the socket.
    port_ = acceptor_.local_endpoint().port();
    acceptNext();
    return true;
}

void TcpListener::close() {
    asio::error_code ec;
    acceptor_.close(ec);
    // The table is moved out first, so nothing that a close sets off can change the map while it
    // is walked.
    auto connections = std::move(connections_);
    connections_.clear();
    for (auto& [id, weak] : connections) {
        if (auto connection = weak.lock()) connection->close();
    }
}

void TcpListener::acceptNext() {
    acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
        // Closing the acceptor completes the pending accept with operation_aborted. The is_open
        // check also ends the loop when the accept had already completed but its handler runs
        // after the close.
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!ec) {
            asio::error_code peerError;
            auto peer = socket.remote_endpoint(peerError);
            std::string address = peerError ? std::string() : addressOf(peer);
            if (peerError || (setup_.addresses && !setup_.addresses->acquire(address))) {
                socket.close(peerError);
                acceptNext();
                return;
            }
            // Forget connections that have gone, so the table stays as large as the live ones.
            if (connections_.size() > 64 && nextId_ % 64 == 0) {
                // Ids start at 1, so if every accepted connection is still in the table, id 64
                // finds 63 entries and skips this; id 128 finds 127 and sweeps.
                std::erase_if(connections_,
                              [](const auto& entry) { return entry.second.expired(); });
            }
            auto connection = std::make_shared<Connection>(std::move(socket), std::move(address),
                                                           setup_, nextId_);
            connections_.emplace(nextId_++, connection);
            connection->start();
            acceptNext();
            return;
        }
        // Out of descriptors or a similar passing fault: wait a little instead of spinning.
        auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(100));
        // The handler holds the timer itself; otherwise it would be destroyed on return and the
        // wait cancelled at once.
        timer->async_wait([this, timer](asio::error_code) {
            if (acceptor_.is_open()) acceptNext();
        });
    });
}

}  // namespace mserver
