#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mserver {

class Connection;

// Who may enter and which game connection plays each user. A login hands out a ticket, a
// random text that admits one entry of that user to a game server of this service while it
// is young; a user id alone admits nothing. A login or an entry of the same user from
// elsewhere sends "Check_Login_Again" to the game connection that played it and closes that
// connection. Game thread only.
class SessionRegistry {
public:
    static constexpr size_t kTicketBytes = 16;
    // A player whose login is repeated (the login scene tries again every minute) keeps its
    // last few tickets, so an answer lost on the way never strands one already sent.
    static constexpr size_t kTicketsPerUser = 4;

    explicit SessionRegistry(int64_t ticketLifeSeconds = 300) : ticketLife_(ticketLifeSeconds) {}

    // A login of the user succeeded; returns the ticket it hands out.
    std::string loggedIn(int64_t userId, int64_t now);
    // Whether the ticket is live and belongs to the user.
    bool admits(std::string_view ticket, int64_t userId, int64_t now);
    // The ticket has been used and admits nothing any more.
    void spend(std::string_view ticket);

    void entered(int64_t userId, const std::shared_ptr<Connection>& connection);
    // Whether an open connection other than this one plays the user.
    bool playedElsewhere(int64_t userId, const Connection& connection) const;
    // The connection closed or stopped playing its user.
    void left(const Connection& connection);
    size_t playing() const { return playing_.size(); }
    // The user's game connection is open and plays that role.
    bool playsRole(int64_t userId, int64_t roleId) const;
    // The open game connection that plays that role of the user; null when none does.
    std::shared_ptr<Connection> connectionOf(int64_t userId, int64_t roleId) const;
    size_t liveTickets() const { return tickets_.size(); }

private:
    struct Ticket {
        int64_t userId;
        int64_t issuedAt;
    };

    void sendAway(int64_t userId, const Connection* keep);
    void forgetExpired(int64_t now);
    void forget(const std::string& ticket);

    int64_t ticketLife_;
    std::unordered_map<std::string, Ticket> tickets_;
    std::deque<std::string> issued_;  // oldest first; may name tickets already gone
    std::unordered_map<int64_t, std::deque<std::string>> byUser_;
    std::unordered_map<int64_t, std::weak_ptr<Connection>> playing_;
};

}  // namespace mserver
