#pragma once

#include <asio.hpp>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "server/Clock.h"
#include "server/login/LoginThrottle.h"
#include "server/net/RequestServer.h"

namespace mserver {

class PasswordHasher;
class SessionRegistry;
class Storage;

// The login server: accounts of the game's own (registration and login), the channel login
// of the desktop stand-in for a channel SDK, and the game-server list. A login hands out the
// ticket that admits one entry to a game server.
class LoginServer : public RequestServer {
public:
    struct Context {
        asio::io_context& io;        // the game thread, where every request is handled
        asio::thread_pool& workers;  // password hashing runs here, off the game thread
        Storage& storage;
        const PasswordHasher& hasher;
        SessionRegistry& sessions;
        nlohmann::json serverList;
        Clock clock;
    };

    explicit LoginServer(Context context);

    void onClosed(const std::shared_ptr<Connection>&) override {}

private:
    struct ChannelSession {
        int channel;
        std::string account;
        int64_t issuedAt;
    };

    void registerAccount(const std::shared_ptr<Connection>& connection, const Request& request);
    void login(const std::shared_ptr<Connection>& connection, const Request& request);
    void sdkLogin(const std::shared_ptr<Connection>& connection, const Request& request);
    void getUserId(const std::shared_ptr<Connection>& connection, const Request& request);

    // Runs work on the worker pool, then done on the game thread; the connection's later lines
    // wait meanwhile.
    template <typename Work, typename Done>
    void offThread(const std::shared_ptr<Connection>& connection, int64_t seq, Work work,
                   Done done);
    void forgetOldSessions(int64_t now);
    // The answer of a login that succeeded: user id, ticket and server list.
    Answer& admitted(Answer& answer, const std::shared_ptr<Connection>& connection, int64_t userId);

    Context ctx_;
    LoginThrottle throttle_;
    std::unordered_map<std::string, ChannelSession> channelSessions_;
    std::deque<std::string> sessionOrder_;
};

}  // namespace mserver
