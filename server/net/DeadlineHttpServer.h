#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include "server/net/AddressCounter.h"
#include "server/net/HttpLimits.h"

namespace mserver {

// cpp-httplib's server with the limits its own connection loop lacks: a request (line and
// headers) must arrive whole within a deadline, not merely a byte every read time-out; one
// address holds at most so many connections; a kept-alive connection waits a bounded time
// for its next request; and, with an OpenSSL context, every connection speaks TLS. Routing
// and answers stay httplib's.
class DeadlineHttpServer : public httplib::Server {
public:
    // tls: null for clear text; it must outlive the server.
    DeadlineHttpServer(const HttpLimits& limits, SSL_CTX* tls);

private:
    bool process_and_close_socket(socket_t sock) override;
    bool serve(socket_t sock);

    HttpLimits limits_;
    SSL_CTX* tls_;
    AddressCounter addresses_;
};

}  // namespace mserver
