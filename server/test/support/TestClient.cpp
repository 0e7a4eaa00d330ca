/*
 * Speaks newline-ended JSON over one blocking socket. Requests go out through sendRaw, and
 * everything coming in passes through readLine, which cuts lines from a shared buffer and keeps
 * time limits with poll. Lines that are not the awaited answer move to a queue that takePush
 * empties first, so their order is kept. The static helpers only pick values out of answers
 * already received.
 */
#include "server/test/support/TestClient.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr std::chrono::milliseconds kAnswerWait{10000};
}

TestClient::TestClient(uint16_t port, const std::string& from) : socket_(io_) {
    socket_.open(asio::ip::tcp::v4());
    // Binding before connecting fixes the source address the service sees; port 0 lets the system
    // choose a free one.
    socket_.bind({asio::ip::make_address(from), 0});
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
}

void TestClient::sendRaw(const std::string& bytes) {
    asio::write(socket_, asio::buffer(bytes));
}

nlohmann::json TestClient::call(const std::string& op, nlohmann::json args) {
    return send({{"op", op}, {"seq", seq_ + 1}, {"args", std::move(args)}});
}

nlohmann::json TestClient::callPackage(int code, const std::string& text) {
    return send({{"op", "package"}, {"seq", seq_ + 1}, {"code", code}, {"text", text}});
}

nlohmann::json TestClient::send(const nlohmann::json& request) {
    // Matches the seq_ + 1 the callers wrote into the request: from 0, the request carries 1 and
    // seq_ becomes 1 here. A request built with another number would never find its answer.
    const int64_t seq = ++seq_;
    const std::string op = request.at("op");
    sendRaw(request.dump() + "\n");
    while (true) {
        // The wait applies to each line, so a push arriving meanwhile starts it afresh.
        auto line = readLine(kAnswerWait);
        if (!line) throw std::runtime_error("no answer to " + op);
        if (line->value("seq", -1) == seq) return *line;
        pushes_.push_back(std::move(*line));
    }
}

nlohmann::json TestClient::rawCall(const std::string& line) {
    // Neither seq_ nor the queue is consulted, so a push that arrives first would be returned as
    // the answer.
    sendRaw(line + "\n");
    auto answer = readLine(kAnswerWait);
    if (!answer) throw std::runtime_error("no answer to a raw line");
    return *answer;
}

std::optional<nlohmann::json> TestClient::takePush(std::chrono::milliseconds wait) {
    if (!pushes_.empty()) {
        auto push = std::move(pushes_.front());
        pushes_.pop_front();
        return push;
    }
    return readLine(wait);
}

bool TestClient::closedByPeer(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    // A close is noticed only by reading, so lines still on their way are read and queued for
    // takePush until the end or the deadline.
    while (!eof_ && std::chrono::steady_clock::now() < deadline) {
        auto line = readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (line) pushes_.push_back(std::move(*line));
    }
    return eof_;
}

std::optional<nlohmann::json> TestClient::readLine(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        // One read may bring several lines or part of one. Complete lines are served from the
        // buffer before the end of the connection or the deadline is looked at, so a wait of zero
        // still returns a buffered line.
        auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return nlohmann::json::parse(line);
        }
        if (eof_) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // read_some has no time limit of its own, so poll waits first for the time left.
        pollfd fd{socket_.native_handle(), POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[65536];
        asio::error_code ec;
        size_t n = socket_.read_some(asio::buffer(chunk), ec);
        if (ec) {
            // Any read error counts as the end of the connection. The next pass returns empty, and
            // an unfinished line left in the buffer is never handed out.
            eof_ = true;
            continue;
        }
        buffer_.append(chunk, n);
    }
}

std::vector<std::string> TestClient::eventNames(const nlohmann::json& answer) {
    std::vector<std::string> names;
    for (const auto& event : answer.at("events")) names.push_back(event.at("name"));
    return names;
}

std::string TestClient::errorCode(const nlohmann::json& answer) {
    for (const auto& event : answer.at("events")) {
        if (event.at("name") == "Error_Info") return event.at("message");
    }
    return {};
}

nlohmann::json TestClient::change(const nlohmann::json& answer, const std::string& kind) {
    for (const auto& change : answer.at("changes")) {
        if (change.at("kind") == kind) return change.at("value");
    }
    return nullptr;
}

int64_t TestClient::toolsHeld(const nlohmann::json& tools, int toolsId) {
    for (const auto& stack : tools)
        if (stack.at("toolsId") == toolsId) return stack.at("quantity");
    return 0;
}

int64_t TestClient::ticksOf(const nlohmann::json& battle) {
    int64_t ticks = 0;
    // An empty round still takes one tick: rounds of 0 and 3 actions give 1 + 3 = 4, and a fight
    // without rounds gives 1.
    for (const auto& round : battle.at("rounds")) ticks += std::max<size_t>(1, round.size());
    return std::max<int64_t>(1, ticks);
}

nlohmann::json TestClient::enterArgs(const nlohmann::json& login, int serverId) {
    // After a failed login change() yields null, so the user id and ticket are sent as null rather
    // than throwing here.
    return {{"serverId", serverId},
            {"userId", change(login, "userId")},
            {"ticket", change(login, "ticket")}};
}
