#include "server/net/Connection.h"

#include "server/net/LineHandler.h"

namespace mserver {

Connection::Connection(asio::ip::tcp::socket socket, LineHandler& handler, uint64_t id)
    : socket_(std::move(socket)), handler_(handler), id_(id) {
    asio::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::start() {
    readMore();
}

void Connection::send(std::string line) {
    if (!open_ || closeWhenSent_) return;
    line.push_back('\n');
    queuedBytes_ += line.size();
    if (queuedBytes_ > kMaxQueuedOutput) {
        close();
        return;
    }
    output_.push_back(std::move(line));
    if (!writing_) writeNext();
}

void Connection::closeAfterSending() {
    if (!open_) return;
    closeWhenSent_ = true;
    if (!writing_) close();
}

void Connection::close() {
    if (!open_) return;
    open_ = false;
    asio::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    handler_.onClosed(shared_from_this());
}

void Connection::release() {
    held_ = false;
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->pump(); });
}

void Connection::pump() {
    while (open_ && !held_) {
        auto line = nextLine();
        if (!line) break;
        handler_.onLine(shared_from_this(), std::move(*line));
    }
    if (open_ && !held_ && !reading_) readMore();
}

std::optional<std::string> Connection::nextLine() {
    while (true) {
        auto newline = input_.find('\n', scanned_);
        if (newline == std::string::npos) {
            if (input_.size() > kMaxLine) {
                // Keep nothing of an oversized line; its end is found later and dropped too.
                if (!discarding_) handler_.onOversizedLine(shared_from_this());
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
        if (line.size() > kMaxLine) {
            handler_.onOversizedLine(shared_from_this());
            if (!open_) return std::nullopt;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        return line;
    }
}

void Connection::readMore() {
    reading_ = true;
    socket_.async_read_some(asio::buffer(readBuffer_),
                            [self = shared_from_this()](asio::error_code ec, size_t n) {
                                self->reading_ = false;
                                if (ec) {
                                    self->close();
                                    return;
                                }
                                self->input_.append(self->readBuffer_, n);
                                self->pump();
                            });
}

void Connection::writeNext() {
    if (output_.empty()) {
        writing_ = false;
        if (closeWhenSent_) close();
        return;
    }
    writing_ = true;
    asio::async_write(socket_, asio::buffer(output_.front()),
                      [self = shared_from_this()](asio::error_code ec, size_t) {
                          if (!self->open_) return;
                          if (ec) {
                              self->close();
                              return;
                          }
                          self->queuedBytes_ -= self->output_.front().size();
                          self->output_.pop_front();
                          self->writeNext();
                      });
}

}  // namespace mserver
