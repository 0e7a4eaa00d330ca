/*
 * Builds a server-side TLS context from a certificate chain and a key in PEM form. load either
 * returns a context with both files in place or sets error and returns null, so a caller never
 * sees a half-filled one.
 */
#include "server/net/TlsContext.h"

#include <openssl/ssl.h>

namespace mserver {

TlsContext::TlsContext() : context_(asio::ssl::context::tls_server) {}

std::unique_ptr<TlsContext> TlsContext::load(const std::filesystem::path& certificateChain,
                                             const std::filesystem::path& privateKey,
                                             std::string& error) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<TlsContext> tls(new TlsContext());
    asio::ssl::context& ctx = tls->context_;
    ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::single_dh_use);
    // Clients that offer nothing newer than TLS 1.1 fail the handshake.
    SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
    asio::error_code ec;
    ctx.use_certificate_chain_file(certificateChain.string(), ec);
    if (ec) {
        error = "cannot read the certificate " + certificateChain.string() + ": " + ec.message();
        return nullptr;
    }
    ctx.use_private_key_file(privateKey.string(), asio::ssl::context::pem, ec);
    if (ec) {
        error = "cannot read the private key " + privateKey.string() + ": " + ec.message();
        return nullptr;
    }
    // This compares the certificate and key held by the context, so both must have been loaded
    // before it.
    if (SSL_CTX_check_private_key(ctx.native_handle()) != 1) {
        error = "the private key does not belong to the certificate";
        return nullptr;
    }
    return tls;
}

}  // namespace mserver
