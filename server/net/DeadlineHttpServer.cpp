/*
 * Serves HTTP connections under time limits of its own. process_and_close_socket counts the peer's
 * address, then serve makes the socket non-blocking, does the TLS handshake where there is a
 * context, and passes requests one after another to httplib's process_request. That reads and
 * writes through a Channel, whose reads and writes try the socket first and poll only when it
 * would block. The polls also watch svr_sock_, so stopping the server ends them early.
 */
#include "server/net/DeadlineHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace mserver {
namespace {

using Clock = std::chrono::steady_clock;

// A stopping server must not wait out a client's deadline, so waits look at it this often.
constexpr int kSliceMs = 50;

// An IPv4 client on an IPv6 socket gets its plain IPv4 text, from the last four of the sixteen
// bytes, so it shares one count with its direct IPv4 connections. Other families give an empty
// string, which process_and_close_socket turns away.
std::string ipOf(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        port = ntohs(v6.sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
            inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        }
    }
    return text;
}

// One connection as httplib reads and writes it, over a non-blocking socket, in clear text
// or TLS. Reads give up at the deadline of the request being read; writes when the client
// takes no bytes for the write time-out.
class Channel final : public httplib::Stream {
public:
    Channel(int fd, SSL* ssl, const std::atomic<socket_t>& listening,
            std::chrono::milliseconds writeTimeout)
        : fd_(fd), ssl_(ssl), listening_(listening), writeTimeout_(writeTimeout) {}

    void readBy(Clock::time_point deadline) { readDeadline_ = deadline; }

    bool handshake(Clock::time_point deadline) {
        // The deadline is one fixed time for all rounds, so a client sending its part byte by byte
        // gains nothing.
        while (true) {
            const int done = SSL_accept(ssl_);
            if (done == 1) return true;
            const int error = SSL_get_error(ssl_, done);
            if (error == SSL_ERROR_WANT_READ) {
                if (!wait(POLLIN, deadline)) return false;
            } else if (error == SSL_ERROR_WANT_WRITE) {
                if (!wait(POLLOUT, deadline)) return false;
            } else {
                return false;
            }
        }
    }

    // Whether the next request has begun within the keep-alive time.
    bool nextRequest(std::chrono::milliseconds keepAlive) {
        // Bytes of the next request may have come with the last one; poll would not see them, as
        // they have left the socket.
        if (buffered()) return true;
        return wait(POLLIN, Clock::now() + keepAlive);
    }

    bool is_readable() const override { return buffered() || wait(POLLIN, readDeadline_); }
    bool is_writable() const override { return wait(POLLOUT, Clock::now() + writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (begin_ == end_) {
            const ssize_t n = fill();
            if (n <= 0) return n;
        }
        // May return less than asked: with 4 bytes left and 10 wanted it gives 4, and the next
        // call refills the buffer.
        const size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            // MSG_NOSIGNAL turns a write to a client that has gone into an error rather than a
            // SIGPIPE, which would end the process by default.
            const ssize_t n = ssl_ ? tlsWrite(ptr + done, size - done)
                                   : ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return -1;
            // The time-out starts afresh at each wait, so a slow client that keeps taking bytes is
            // not cut off. A TLS write may first have to read, hence the choice of event.
            if (!wait(wantsRead_ ? POLLIN : POLLOUT, Clock::now() + writeTimeout_)) return -1;
        }
        return static_cast<ssize_t>(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = ipOf(address, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = ipOf(address, port);
        }
    }
    socket_t socket() const override { return fd_; }

private:
    bool buffered() const { return begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0); }

    bool wait(short events, Clock::time_point until) const {
        while (listening_ != INVALID_SOCKET) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            // With 120 ms left the polls last up to 50, 50 and 20 ms. Less than one millisecond
            // counts as none.
            if (left.count() <= 0) return false;
            pollfd ready{fd_, events, 0};
            const int n =
                ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), kSliceMs)));
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) return false;
        }
        return false;
    }

    // Reads what has come, waiting up to the request's deadline; 0 at the end, -1 on failure.
    ssize_t fill() {
        begin_ = end_ = 0;
        while (true) {
            if (ssl_) {
                const int n = SSL_read(ssl_, buffer_, sizeof buffer_);
                if (n > 0) {
                    end_ = static_cast<size_t>(n);
                    return n;
                }
                const int error = SSL_get_error(ssl_, n);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                               : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                               : 0;
                if (events == 0 || !wait(events, readDeadline_)) return -1;
                continue;
            }
            const ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, 0);
            if (n > 0) {
                end_ = static_cast<size_t>(n);
                return n;
            }
            if (n == 0) return 0;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
            if (!wait(POLLIN, readDeadline_)) return -1;
        }
    }

    ssize_t tlsWrite(const char* data, size_t size) {
        wantsRead_ = false;
        // SSL_write takes an int, so one call offers at most 1 MiB and the loop in write sends the
        // rest.
        const int n = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        if (n > 0) return n;
        const int error = SSL_get_error(ssl_, n);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            wantsRead_ = error == SSL_ERROR_WANT_READ;
            // Gives write the same errno as a full socket, so one test there covers TLS and clear
            // text.
            errno = EAGAIN;
            return -1;
        }
        errno = EPIPE;
        return -1;
    }

    int fd_;
    SSL* ssl_;
    const std::atomic<socket_t>& listening_;
    std::chrono::milliseconds writeTimeout_;
    // Already due, so until readBy is called a read that would have to wait fails.
    Clock::time_point readDeadline_ = Clock::now();
    char buffer_[16 * 1024];
    size_t begin_ = 0;
    size_t end_ = 0;
    bool wantsRead_ = false;
};

struct SslFree {
    // Leaves the descriptor open, since SSL_set_fd does not hand over ownership;
    // process_and_close_socket closes it.
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

}  // namespace

DeadlineHttpServer::DeadlineHttpServer(const HttpLimits& limits, SSL_CTX* tls)
    : limits_(limits), tls_(tls), addresses_(limits.perAddress) {}

bool DeadlineHttpServer::process_and_close_socket(socket_t sock) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int port = 0;
    const std::string address =
        ::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &length) == 0 ? ipOf(peer, port)
                                                                              : std::string();
    bool served = false;
    // acquire comes last, so a count is taken only when serve runs, and the release below matches
    // it.
    if (svr_sock_ != INVALID_SOCKET && !address.empty() && addresses_.acquire(address)) {
        served = serve(sock);
        addresses_.release(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

bool DeadlineHttpServer::serve(socket_t sock) {
    // Without O_NONBLOCK a recv or send could block past its deadline, since only wait looks at
    // the clock.
    const int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    std::unique_ptr<SSL, SslFree> ssl;
    if (tls_) {
        ssl.reset(SSL_new(tls_));
        if (!ssl || SSL_set_fd(ssl.get(), sock) != 1) return false;
        // Partial writes let SSL_write report progress before the whole buffer is out, so write
        // can restart its time-out as bytes leave.
        SSL_set_mode(ssl.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    // At least one second: with 0 every wait for output would fail at once.
    Channel channel(sock, ssl.get(), svr_sock_,
                    std::chrono::seconds(std::max<time_t>(1, write_timeout_sec_)));
    if (ssl && !channel.handshake(Clock::now() + limits_.requestDeadline)) return false;
    bool ok = false;
    // The last allowed request passes true so that httplib closes after it: with a limit of 3,
    // left runs 3, 2, 1 and the third request gets it.
    for (size_t left = std::max<size_t>(1, keep_alive_max_count_); left > 0; --left) {
        if (svr_sock_ == INVALID_SOCKET || !channel.nextRequest(limits_.keepAlive)) break;
        // The deadline starts when the request begins to arrive, so idle time between requests
        // does not use it up.
        channel.readBy(Clock::now() + limits_.requestDeadline);
        bool closed = false;
        ok = process_request(channel, left == 1, closed, {});
        if (!ok || closed) break;
    }
    if (ssl) SSL_shutdown(ssl.get());
    return ok;
}

}  // namespace mserver
