#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <filesystem>
#include <memory>
#include <string>

namespace mserver {

// The service's certificate chain and private key, loaded once at start and used by every
// port that speaks TLS: the login and game servers through Asio, the HTTP hosts through the
// same OpenSSL context.
class TlsContext {
public:
    // Null, with the reason in error, when the files cannot be read or do not match.
    static std::unique_ptr<TlsContext> load(const std::filesystem::path& certificateChain,
                                            const std::filesystem::path& privateKey,
                                            std::string& error);

    asio::ssl::context& context() { return context_; }
    SSL_CTX* native() { return context_.native_handle(); }

private:
    TlsContext();

    asio::ssl::context context_;
};

}  // namespace mserver
