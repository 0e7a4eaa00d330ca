#pragma once
// Newline-delimited lines over TCP, on a network thread of its own (standalone Asio), over
// TLS as ServerTrust asks for the address.
#include <memory>
#include <string>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "native/net/Transport.h"

namespace mora {

class TcpTransport : public Transport {
public:
    static constexpr size_t kMaxLineBytes = 1 << 20;
    // Resolving, connecting and the TLS handshake together.
    static constexpr int kConnectTimeoutSeconds = 5;

    TcpTransport();
    ~TcpTransport() override;

    void open(const std::string& addr, std::shared_ptr<TransportSink> sink) override;
    void send(const std::string& line) override;
    void close() override;

private:
    class Session;

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::shared_ptr<Session> current_;  // network thread only
    std::thread thread_;
};

}  // namespace mora
