/*
 * Runs a line-based TCP or TLS link on a network thread of its own. The public calls only post
 * work to that thread, where current_ is used, so a session needs no locks. A session resolves,
 * connects, shakes hands if TLS is wanted, then writes queued lines one at a time while it reads
 * and splits the incoming bytes into lines for the sink. It ends either through finish(), which
 * tells the sink why, or through stop(), which tells it nothing.
 */
#include "native/net/TcpTransport.h"

#include <array>
#include <cstring>
#include <deque>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <optional>

#include "native/net/ServerTrust.h"

namespace mora {
namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, X509Free>;

// Returns null when the file cannot be opened or holds no PEM certificate. Only the first
// certificate in the file is read.
Certificate readCertificate(const std::string& file) {
    BIO* in = BIO_new_file(file.c_str(), "r");
    if (!in) return nullptr;
    Certificate certificate(PEM_read_bio_X509(in, nullptr, nullptr, nullptr));
    BIO_free(in);
    return certificate;
}

}  // namespace

// Each pending handler holds a shared pointer to the session, so it outlives its removal from
// current_ until the last handler has run. Handlers can therefore run after the end, which is why
// they check closed_ or call finish(), which does.
class TcpTransport::Session : public std::enable_shared_from_this<Session> {
public:
    Session(asio::io_context& io, std::shared_ptr<TransportSink> sink, ServerTrust trust)
        : socket_(io),
          resolver_(io),
          timer_(io),
          sink_(std::move(sink)),
          trust_(std::move(trust)) {}

    void start(const std::string& addr) {
        // The last colon splits host from port, so "[::1]:7000" gives "[::1]" and "7000"; the
        // brackets are then taken off for the resolver. An empty host or port is refused.
        auto colon = addr.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == addr.size()) {
            finish("bad address");
            return;
        }
        std::string host = addr.substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        // prepareTls() has already called finish() when it returns false.
        if (trust_.wantsTls(host) && !prepareTls(host)) return;
        // One deadline covers resolving, connecting and the TLS handshake; up() cancels it.
        timer_.expires_after(std::chrono::seconds(kConnectTimeoutSeconds));
        timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
            // The expired wait may already be queued when up() cancels the timer, so ec alone does
            // not tell that the link is still down.
            if (!ec && !self->connected_) self->finish("connect timed out");
        });
        resolver_.async_resolve(
            host, addr.substr(colon + 1),
            [self = shared_from_this()](const asio::error_code& ec,
                                        asio::ip::tcp::resolver::results_type results) {
                if (self->closed_) return;
                if (ec) {
                    self->finish("cannot resolve: " + ec.message());
                    return;
                }
                asio::async_connect(self->socket_, results,
                                    [self](const asio::error_code& ec2, const auto&) {
                                        self->connectedOrNot(ec2);
                                    });
            });
    }

    void write(std::string data) {
        if (closed_) return;
        // Lines written before the link is up wait here, and up() starts sending them.
        queue_.push_back(std::move(data));
        if (connected_ && !writing_) writeNext();
    }

    // Quiet end: the sink hears nothing more.
    void stop() {
        // Dropping the sink first keeps anything that still runs for this session from reaching
        // it.
        sink_.reset();
        shutdown();
    }

private:
    // The TLS context of this session: the system's trust store and the host's name, or the
    // pinned certificate, which is compared whole once the handshake is done.
    bool prepareTls(const std::string& host) {
        tlsContext_.emplace(asio::ssl::context::tls_client);
        asio::ssl::context& ctx = *tlsContext_;
        ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3);
        SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
        ctx.set_verify_mode(asio::ssl::verify_peer);
        if (!trust_.pinnedCertificate.empty()) {
            pinned_ = readCertificate(trust_.pinnedCertificate);
            if (!pinned_) {
                finish("cannot read the pinned certificate " + trust_.pinnedCertificate);
                return false;
            }
            // A self-signed certificate would fail the usual chain check, so the handshake lets
            // any certificate pass and peerIsPinned() decides afterwards. No queued line is
            // written before that, because writing waits for up().
            ctx.set_verify_callback([](bool, asio::ssl::verify_context&) { return true; });
        } else {
            asio::error_code ec;
            ctx.set_default_verify_paths(ec);
            // A valid chain alone would admit a certificate issued for some other host; this also
            // requires the name to match.
            ctx.set_verify_callback(asio::ssl::host_name_verification(host));
        }
        // The stream takes its verify settings from the context when it is made, so it must come
        // after them.
        tls_.emplace(socket_, ctx);
        asio::error_code ec;
        asio::ip::make_address(host, ec);
        // Server name indication carries host names only, so it is left out when the host parses
        // as an IP address.
        if (ec) SSL_set_tlsext_host_name(tls_->native_handle(), host.c_str());
        return true;
    }

    // Runs fn on the TLS stream or the bare socket. The generic lambdas passed in are compiled for
    // both types, so reading and writing are each written once.
    template <class Fn>
    void withStream(Fn&& fn) {
        if (tls_) {
            fn(*tls_);
        } else {
            fn(socket_);
        }
    }

    void connectedOrNot(const asio::error_code& ec) {
        if (closed_) return;
        if (ec) {
            finish("cannot connect: " + ec.message());
            return;
        }
        asio::error_code ignored;
        socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        if (!tls_) {
            up();
            return;
        }
        tls_->async_handshake(asio::ssl::stream_base::client,
                              [self = shared_from_this()](const asio::error_code& ec2) {
                                  if (self->closed_) return;
                                  if (ec2) {
                                      self->finish("TLS refused: " + ec2.message());
                                      return;
                                  }
                                  if (!self->peerIsPinned()) {
                                      self->finish("TLS refused: not the pinned certificate");
                                      return;
                                  }
                                  self->up();
                              });
    }

    // Without a pin the handshake has already verified the peer. With one, the whole certificate
    // must match, so a renewed certificate is refused even if it keeps the same key.
    bool peerIsPinned() {
        if (!pinned_) return true;
        Certificate peer(SSL_get1_peer_certificate(tls_->native_handle()));
        return peer && X509_cmp(peer.get(), pinned_.get()) == 0;
    }

    void up() {
        connected_ = true;
        timer_.cancel();
        // The sink hears of the connection before reading starts, so onConnected() comes ahead of
        // any line.
        if (sink_) sink_->onConnected();
        if (!queue_.empty()) writeNext();
        readMore();
    }

    void writeNext() {
        writing_ = true;
        withStream([this](auto& stream) {
            // The buffer points into the front string, which must stay in the queue until the
            // write completes; adding to the back of a deque does not move it. writing_ keeps a
            // second write from starting and mixing its bytes with this one.
            asio::async_write(stream, asio::buffer(queue_.front()),
                              [self = shared_from_this()](const asio::error_code& ec, size_t) {
                                  if (self->closed_) return;
                                  if (ec) {
                                      self->finish("write failed: " + ec.message());
                                      return;
                                  }
                                  self->queue_.pop_front();
                                  self->writing_ = false;
                                  if (!self->queue_.empty()) self->writeNext();
                              });
        });
    }

    void readMore() {
        withStream([this](auto& stream) {
            stream.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](
                                                             const asio::error_code& ec, size_t n) {
                if (self->closed_) return;
                if (ec) {
                    // A TLS peer may drop the connection without a closing message, which shows as
                    // stream_truncated; it is reported like a plain end of stream.
                    const bool ended =
                        ec == asio::error::eof || ec == asio::ssl::error::stream_truncated;
                    self->finish(ended ? "closed by the server" : "read failed: " + ec.message());
                    return;
                }
                self->take(n);
                if (!self->closed_) self->readMore();
            });
        });
    }

    // Splits the bytes into lines; a line past the limit is dropped up to its newline, so
    // one oversized answer never grows the buffer or stops the reading.
    void take(size_t n) {
        const char* p = chunk_.data();
        const char* end = p + n;
        // Bytes "ab\r\n\ncd" give the line "ab", skip the blank one and leave "cd" in line_ for
        // the next read to continue.
        while (p < end && sink_) {
            const char* nl =
                static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl : end;
            if (!discarding_) {
                line_.append(p, stop);
                // The limit is checked after each append, so line_ can pass it by at most one
                // chunk before it is emptied. The sink is told once, when the newline arrives.
                if (line_.size() > kMaxLineBytes) {
                    discarding_ = true;
                    line_.clear();
                    line_.shrink_to_fit();
                }
            }
            if (!nl) break;
            if (discarding_) {
                discarding_ = false;
                sink_->onOversizedLine();
            } else {
                if (!line_.empty() && line_.back() == '\r') line_.pop_back();
                std::string line;
                line.swap(line_);
                if (!line.empty()) sink_->onLine(std::move(line));
            }
            p = nl + 1;
        }
    }

    void finish(const std::string& reason) {
        if (closed_) return;
        // shutdown() sets closed_, so only the first reason is reported, and the copy keeps the
        // sink alive during the call.
        auto sink = sink_;
        shutdown();
        if (sink) sink->onClosed(reason);
    }

    void shutdown() {
        closed_ = true;
        asio::error_code ignored;
        timer_.cancel();
        resolver_.cancel();
        socket_.close(ignored);
        queue_.clear();
    }

    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    asio::steady_timer timer_;
    std::shared_ptr<TransportSink> sink_;
    ServerTrust trust_;
    std::optional<asio::ssl::context> tlsContext_;
    // Refers to socket_, so it is declared after it and destroyed before it. Empty on a clear
    // link.
    std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> tls_;
    Certificate pinned_;
    std::deque<std::string> queue_;
    std::array<char, 64 * 1024> chunk_{};
    std::string line_;
    bool discarding_ = false;
    bool connected_ = false;
    bool writing_ = false;
    bool closed_ = false;
};

// The work guard keeps run() from returning while there is no session to serve.
TcpTransport::TcpTransport() : work_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

TcpTransport::~TcpTransport() {
    // stop() makes run() return without waiting for queued work, so lines still posted or unsent
    // are dropped.
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
    // The network thread is gone: nothing else touches the session now.
    if (current_) current_->stop();
    current_.reset();
}

void TcpTransport::open(const std::string& addr, std::shared_ptr<TransportSink> sink) {
    // The settings are read in the capture, on the calling thread, because fromSettings() belongs
    // to the frame thread. The old session is stopped before the new one starts, so its sink gets
    // no closing call.
    asio::post(io_,
               [this, addr, sink = std::move(sink), trust = ServerTrust::fromSettings()]() mutable {
                   if (current_) current_->stop();
                   current_ = std::make_shared<Session>(io_, std::move(sink), std::move(trust));
                   current_->start(addr);
               });
}

void TcpTransport::send(const std::string& line) {
    // Adds the newline that ends a line on the wire. With no session, or a closed one, the data is
    // dropped silently.
    asio::post(io_, [this, data = line + "\n"]() mutable {
        if (current_) current_->write(std::move(data));
    });
}

void TcpTransport::close() {
    asio::post(io_, [this] {
        if (current_) current_->stop();
        current_.reset();
    });
}

}  // namespace mora
