/*
 * Keeps the live login tickets and the game connection that plays each user. A ticket is listed by
 * its text, by its user and in order of issue; loggedIn fills all three, while admits only checks
 * and spend removes. Connections are held weakly, so the registry never keeps one alive and each
 * lookup must lock and check it.
 */
#include "server/login/SessionRegistry.h"

#include <sodium.h>

#include <algorithm>

#include "server/net/Answer.h"
#include "server/net/Connection.h"
#include "server/update/SigningKey.h"

namespace mserver {

std::string SessionRegistry::loggedIn(int64_t userId, int64_t now) {
    // A login has no game connection to spare, hence the null.
    sendAway(userId, nullptr);
    forgetExpired(now);
    unsigned char bytes[kTicketBytes];
    randombytes_buf(bytes, sizeof bytes);
    std::string ticket = SigningKey::toHex(bytes, sizeof bytes);
    tickets_[ticket] = Ticket{userId, now};
    issued_.push_back(ticket);
    auto& mine = byUser_[userId];
    mine.push_back(ticket);
    // A fifth ticket pushes out the user's oldest, leaving four.
    if (mine.size() > kTicketsPerUser) forget(mine.front());
    return ticket;
}

bool SessionRegistry::admits(std::string_view ticket, int64_t userId, int64_t now) {
    forgetExpired(now);
    auto it = tickets_.find(std::string(ticket));
    // A ticket shown for the wrong user is refused but stays valid for its owner.
    return it != tickets_.end() && it->second.userId == userId;
}

void SessionRegistry::spend(std::string_view ticket) {
    forget(std::string(ticket));
}

// Leaves the name in issued_, where finding it would need a search; forgetExpired drops it once it
// reaches the front.
void SessionRegistry::forget(const std::string& ticket) {
    auto it = tickets_.find(ticket);
    if (it == tickets_.end()) return;
    auto mine = byUser_.find(it->second.userId);
    if (mine != byUser_.end()) {
        std::erase(mine->second, ticket);
        if (mine->second.empty()) byUser_.erase(mine);
    }
    tickets_.erase(it);
}

void SessionRegistry::forgetExpired(int64_t now) {
    while (!issued_.empty()) {
        auto it = tickets_.find(issued_.front());
        // One lifetime applies to all tickets, so the first live one ends the walk. At the default
        // 300 s, a ticket aged 299 is live and one aged 300 is gone.
        if (it != tickets_.end() && now - it->second.issuedAt < ticketLife_) break;
        if (it != tickets_.end()) forget(issued_.front());
        issued_.pop_front();
    }
}

void SessionRegistry::entered(int64_t userId, const std::shared_ptr<Connection>& connection) {
    // Passing the connection itself lets it enter again without being closed.
    sendAway(userId, connection.get());
    playing_[userId] = connection;
}

bool SessionRegistry::playedElsewhere(int64_t userId, const Connection& connection) const {
    auto it = playing_.find(userId);
    if (it == playing_.end()) return false;
    auto held = it->second.lock();
    return held && held.get() != &connection && held->isOpen();
}

void SessionRegistry::left(const Connection& connection) {
    if (connection.userId == 0) return;
    auto it = playing_.find(connection.userId);
    if (it == playing_.end()) return;
    auto held = it->second.lock();
    // The slot may already belong to a newer connection of the user, which the late end of an old
    // one must not remove.
    if (!held || held.get() == &connection) playing_.erase(it);
}

bool SessionRegistry::playsRole(int64_t userId, int64_t roleId) const {
    return connectionOf(userId, roleId) != nullptr;
}

std::shared_ptr<Connection> SessionRegistry::connectionOf(int64_t userId, int64_t roleId) const {
    auto it = playing_.find(userId);
    if (it == playing_.end()) return nullptr;
    auto held = it->second.lock();
    // The role is compared too, because the user's connection may be playing another role or none
    // yet.
    return held && held->isOpen() && held->roleId == roleId ? held : nullptr;
}

void SessionRegistry::sendAway(int64_t userId, const Connection* keep) {
    auto it = playing_.find(userId);
    if (it == playing_.end()) return;
    auto previous = it->second.lock();
    if (previous.get() == keep) return;
    // Removed before the old connection closes, so the slot is free for whoever enters next.
    playing_.erase(it);
    if (!previous || !previous->isOpen()) return;
    previous->send(Answer(0).event("Check_Login_Again").toLine());
    // The old connection no longer speaks for the user, whatever it sends before it closes.
    // Its role slot stays, so its end still notes when the role was last seen.
    previous->userId = 0;
    // Closes only after the notice queued above has gone out, so the client learns why.
    previous->closeAfterSending();
}

}  // namespace mserver
