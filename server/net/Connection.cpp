/*
 * Runs a connection as a loop of callbacks on the socket's executor: readMore fills input_, pump
 * takes one line from it and posts it to the handler, and the release after onLine posts pump
 * again for the next. No new read starts while a line is held, so a client that sends ahead has to
 * wait. Answers queue in output_ and writeNext writes them one at a time. The callbacks hold a
 * shared_ptr that keeps the connection alive, and failures end in closeNow.
 */
#include "server/net/Connection.h"

#include "server/net/AddressCounter.h"
#include "server/net/LineHandler.h"

namespace mserver {

Connection::Connection(asio::ip::tcp::socket socket, std::string address, const Setup& setup,
                       uint64_t id)
    : socket_(std::move(socket)),
      address_(std::move(address)),
      handler_(setup.handler),
      handlerExecutor_(setup.handlerExecutor),
      limits_(setup.limits),
      addresses_(setup.addresses),
      id_(id),
      timer_(socket_.get_executor()) {
    asio::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    if (setup.tls) tls_.emplace(socket_, *setup.tls);
}

template <class Fn>
void Connection::withStream(Fn&& fn) {
    if (tls_) {
        fn(*tls_);
    } else {
        fn(socket_);
    }
}

template <class Fn>
void Connection::toHandler(Fn&& fn) {
    asio::post(handlerExecutor_, std::forward<Fn>(fn));
}

void Connection::start() {
    lastRequest_ = Clock::now();
    if (!tls_) {
        ready_ = true;
        readMore();
        watch();
        return;
    }
    // The handshake counts as the first line: it too must be done within the deadline.
    lineSince_ = lastRequest_;
    tls_->async_handshake(asio::ssl::stream_base::server,
                          [self = shared_from_this()](const asio::error_code& ec) {
                              if (!self->open_) return;
                              if (ec) {
                                  self->closeNow();
                                  return;
                              }
                              self->ready_ = true;
                              self->lineSince_.reset();
                              // Lines sent during the handshake were only queued, because sendNow
                              // does not write until ready_ is set.
                              if (!self->output_.empty()) self->writeNext();
                              self->readMore();
                              self->watch();
                          });
    watch();
}

void Connection::send(std::string line) {
    asio::dispatch(socket_.get_executor(),
                   [self = shared_from_this(), line = std::move(line)]() mutable {
                       self->sendNow(std::move(line));
                   });
}

void Connection::sendNow(std::string line) {
    if (!open_ || closeWhenSent_) return;
    line.push_back('\n');
    queuedBytes_ += line.size();
    if (queuedBytes_ > kMaxQueuedOutput) {
        closeNow();
        return;
    }
    output_.push_back(std::move(line));
    if (ready_ && !writing_) writeNext();
}

void Connection::closeAfterSending() {
    asio::dispatch(socket_.get_executor(), [self = shared_from_this()] {
        if (!self->open_) return;
        self->closeWhenSent_ = true;
        // With a write under way, writeNext closes once the queue is empty; sendNow takes no more
        // lines meanwhile.
        if (!self->writing_) self->closeNow();
    });
}

void Connection::close() {
    asio::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
}

void Connection::closeNow() {
    // The exchange lets only the first call through, so the address is released once and onClosed
    // is posted once.
    if (!open_.exchange(false)) return;
    asio::error_code ec;
    timer_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    if (addresses_) addresses_->release(address_);
    toHandler([self = shared_from_this()] { self->handler_.onClosed(self); });
}

void Connection::hold() {
    ++holds_;
}

void Connection::release() {
    // Only the step from 1 to 0 goes on. If the handler calls hold during onLine, the count goes
    // from 1 to 2, back to 1 when onLine returns, and to 0 at the later release, which then lets
    // the next line out.
    if (holds_.fetch_sub(1) != 1) return;
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
        // The answer has just gone out: the client's silence counts from here.
        self->lastRequest_ = Clock::now();
        self->pump();
    });
}

void Connection::pump() {
    while (open_ && holds_ == 0) {
        auto line = nextLine();
        if (!line) break;
        lastRequest_ = Clock::now();
        lineSince_.reset();
        // Set before posting, since the handler may run on another thread at once and its release
        // must find the count at 1.
        holds_ = 1;
        toHandler([self = shared_from_this(), line = std::move(*line)]() mutable {
            self->handler_.onLine(self, std::move(line));
            self->release();
        });
    }
    if (!open_) return;
    if (holds_ == 0) {
        if (input_.empty() && !discarding_) {
            lineSince_.reset();
        } else if (!lineSince_) {
            // Bytes left over from an earlier read had to wait for the answer, so their deadline
            // starts now.
            lineSince_ = Clock::now();
        }
        if (!reading_) readMore();
    }
    watch();
}

std::optional<std::string> Connection::nextLine() {
    while (true) {
        auto newline = input_.find('\n', scanned_);
        if (newline == std::string::npos) {
            if (input_.size() > kMaxLine) {
                // Keep nothing of an oversized line; its end is found later and dropped too.
                if (!discarding_) {
                    toHandler(
                        [self = shared_from_this()] { self->handler_.onOversizedLine(self); });
                }
                discarding_ = true;
                input_.clear();
            }
            scanned_ = input_.size();
            return std::nullopt;
        }
        std::string line = input_.substr(0, newline);
        input_.erase(0, newline + 1);
        scanned_ = 0;
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        // A line can pass the limit in the same read that ends it: 1 MiB waiting without a newline
        // is still allowed, and the next read may add 100 bytes and the newline.
        if (line.size() > kMaxLine) {
            toHandler([self = shared_from_this()] { self->handler_.onOversizedLine(self); });
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped without touching lastRequest_, so they do not put off the idle
        // limit.
        if (line.empty()) continue;
        return line;
    }
}

void Connection::readMore() {
    reading_ = true;
    withStream([this](auto& stream) {
        stream.async_read_some(
            asio::buffer(readBuffer_), [self = shared_from_this()](asio::error_code ec, size_t n) {
                self->reading_ = false;
                if (!self->open_) return;
                if (ec) {
                    self->closeNow();
                    return;
                }
                // Set at the first byte only, so sending a line in small pieces does not extend
                // its deadline.
                if (self->input_.empty() && !self->discarding_ && !self->lineSince_) {
                    self->lineSince_ = Clock::now();
                }
                self->input_.append(self->readBuffer_, n);
                self->pump();
            });
    });
}

void Connection::writeNext() {
    if (output_.empty()) {
        writing_ = false;
        if (closeWhenSent_) closeNow();
        return;
    }
    writing_ = true;
    withStream([this](auto& stream) {
        // The buffer points into the front string. Lines pushed meanwhile leave it in place, as a
        // deque does not move its elements when it grows at the end.
        asio::async_write(stream, asio::buffer(output_.front()),
                          [self = shared_from_this()](asio::error_code ec, size_t) {
                              if (!self->open_) return;
                              if (ec) {
                                  self->closeNow();
                                  return;
                              }
                              self->queuedBytes_ -= self->output_.front().size();
                              self->output_.pop_front();
                              self->writeNext();
                          });
    });
}

void Connection::watch() {
    if (!open_) return;
    const auto now = Clock::now();
    Clock::time_point due = now + std::chrono::seconds(1);
    // A request in work is not silence, and the next line waits for its answer: both clocks
    // only run while nothing is held.
    if (holds_ == 0) {
        due = lastRequest_ + (signedIn_ ? limits_.signedInIdle : limits_.freshIdle);
        // With an idle limit of 60 s and a line deadline of 10 s, a line begun 55 s into the
        // silence is due at 60 s, not 65.
        if (lineSince_) due = std::min(due, *lineSince_ + limits_.lineDeadline);
        if (now >= due) {
            closeNow();
            return;
        }
    }
    // Setting a new expiry cancels the pending wait, whose callback then gets an error and does
    // nothing, so repeated calls do not pile up timers.
    timer_.expires_at(due);
    timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
        if (!ec) self->watch();
    });
}

}  // namespace mserver
