#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A blocking line client for the service's TCP endpoints. Answers are matched by seq; pushes
// (seq 0) that arrive meanwhile are kept for takePush().
class TestClient {
public:
    // from: the local address to connect from (any of 127.0.0.0/8 on loopback), so a test can
    // play clients of several addresses.
    explicit TestClient(uint16_t port, const std::string& from = "127.0.0.1");

    // Sends a request and waits for the answer carrying its seq.
    nlohmann::json call(const std::string& op, nlohmann::json args = nlohmann::json::object());
    // Sends a package request (luaSend) of the protocol code and waits for its answer.
    nlohmann::json callPackage(int code, const std::string& text);
    // Sends a raw line (a newline is added) and returns the next line the service sends.
    nlohmann::json rawCall(const std::string& line);
    void sendRaw(const std::string& bytes);
    std::optional<nlohmann::json> takePush(std::chrono::milliseconds wait);
    // True once the service has closed the connection (waits up to the given time).
    bool closedByPeer(std::chrono::milliseconds wait);
    int64_t nextSeq() const { return seq_ + 1; }

    // Helpers over answers.
    static std::vector<std::string> eventNames(const nlohmann::json& answer);
    static std::string errorCode(const nlohmann::json& answer);
    // The value of the first change of that kind, or null.
    static nlohmann::json change(const nlohmann::json& answer, const std::string& kind);
    // The quantity of the tools stack of that id in a "tools" list; 0 when there is none.
    static int64_t toolsHeld(const nlohmann::json& tools, int toolsId);
    // A fight record's length in replay ticks: each round's actions, at least one a round.
    static int64_t ticksOf(const nlohmann::json& battle);
    // The arguments of "enter" with the user id and ticket of a login answer.
    static nlohmann::json enterArgs(const nlohmann::json& login, int serverId = 1);

private:
    nlohmann::json send(const nlohmann::json& request);
    std::optional<nlohmann::json> readLine(std::chrono::milliseconds wait);

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::string buffer_;
    int64_t seq_ = 0;
    std::deque<nlohmann::json> pushes_;
    bool eof_ = false;
};
