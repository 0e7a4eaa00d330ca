#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace mserver {

class Connection;

// Who has logged in since the service started, and which game connection plays each user.
// A login or an entry of the same user from elsewhere sends "Check_Login_Again" to the game
// connection that held it and closes that connection. Network thread only.
class SessionRegistry {
public:
    void loggedIn(int64_t userId);
    bool hasLoggedIn(int64_t userId) const { return loggedIn_.count(userId) != 0; }

    void entered(int64_t userId, const std::shared_ptr<Connection>& connection);
    // The connection closed or stopped playing its user.
    void left(const Connection& connection);
    size_t playing() const { return playing_.size(); }
    // The user's game connection is open and plays that role.
    bool playsRole(int64_t userId, int64_t roleId) const;

private:
    void sendAway(int64_t userId, const Connection* keep);

    std::unordered_set<int64_t> loggedIn_;
    std::unordered_map<int64_t, std::weak_ptr<Connection>> playing_;
};

}  // namespace mserver
