/*
 * Received lines collect in a mutex-guarded inbox, and a request blocks its caller until the
 * matching line turns up there or ten seconds pass. A connection has to be opened before the first
 * request. Making a character chains four requests over two connections, login port then game
 * port, carrying the user id and ticket from the first to the second.
 */
#pragma once
// Another player of an end-to-end run: it speaks the wire to the local service over a TCP
// transport of its own, one request at a time, each answer matched by its seq.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "native/net/TcpTransport.h"

namespace entry_test {

class WirePlayer {
public:
    void open(const std::string& addr) { transport_.open(addr, inbox_); }

    // Lines that do not match stay in the inbox, and each wake rescans it from the front. A
    // timeout records a test failure and returns an empty object, in which the readers below find
    // nothing.
    nlohmann::json call(const std::string& op, nlohmann::json args = nlohmann::json::object()) {
        const int seq = ++seq_;
        transport_.send(nlohmann::json{{"op", op}, {"seq", seq}, {"args", std::move(args)}}.dump());
        std::unique_lock lock(inbox_->mutex);
        // Fixed once, so unrelated lines that wake the wait do not extend it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (true) {
            for (auto it = inbox_->lines.begin(); it != inbox_->lines.end(); ++it) {
                // With exceptions off, a malformed line parses to a discarded value, which is no
                // object and is passed over.
                nlohmann::json answer = nlohmann::json::parse(*it, nullptr, false);
                // A line without a seq reads as 0, which no request carries, since numbering
                // starts at 1.
                if (answer.is_object() && answer.value("seq", 0) == seq) {
                    inbox_->lines.erase(it);
                    return answer;
                }
            }
            if (inbox_->cv.wait_until(lock, deadline) == std::cv_status::timeout) {
                ADD_FAILURE() << "no answer to " << op;
                return nlohmann::json::object();
            }
        }
    }

    // Registers the account, logs in, enters game server 1 and makes a character; its role
    // id, or 0 when a step failed.
    int64_t newCharacter(uint16_t loginPort, uint16_t gamePort, const std::string& account,
                         const std::string& roleName, const char* job = "02",
                         const char* sex = "F") {
        open("127.0.0.1:" + std::to_string(loginPort));
        call("registerAccount", {{"username", account}, {"password", "secret1"}});
        nlohmann::json login = call("login", {{"username", account}, {"password", "secret1"}});
        nlohmann::json userId = change(login, "userId");
        EXPECT_TRUE(userId.is_number_integer()) << login;
        // Inbox and numbering carry over: on a fresh player enter is request 3, so a late login
        // line cannot match it.
        open("127.0.0.1:" + std::to_string(gamePort));
        call("enter", {{"serverId", 1}, {"userId", userId}, {"ticket", change(login, "ticket")}});
        nlohmann::json made =
            call("setCharactor", {{"name", roleName}, {"job", job}, {"sex", sex}});
        nlohmann::json role = change(made, "role");
        return role.is_object() ? role.value("roleId", int64_t{0}) : 0;
    }

    // The value of the first change of this kind, or null when there is none.
    static nlohmann::json change(const nlohmann::json& answer, const std::string& kind) {
        for (const auto& c : answer.value("changes", nlohmann::json::array()))
            if (c.value("kind", "") == kind) return c.at("value");
        return nullptr;
    }
    static std::vector<std::string> events(const nlohmann::json& answer) {
        std::vector<std::string> names;
        for (const auto& e : answer.value("events", nlohmann::json::array()))
            names.push_back(e.value("name", ""));
        return names;
    }

private:
    struct Inbox : mora::TransportSink {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::string> lines;
        void onConnected() override {}
        void onLine(std::string line) override {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
            cv.notify_all();
        }
        void onOversizedLine() override {}
        void onClosed(const std::string&) override {}
    };
    // Declared before the transport, so it is destroyed after it.
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    mora::TcpTransport transport_;
    int seq_ = 0;
};

}  // namespace entry_test
