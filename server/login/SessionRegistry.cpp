#include "server/login/SessionRegistry.h"

#include "server/net/Answer.h"
#include "server/net/Connection.h"

namespace mserver {

void SessionRegistry::loggedIn(int64_t userId) {
    loggedIn_.insert(userId);
    sendAway(userId, nullptr);
}

void SessionRegistry::entered(int64_t userId, const std::shared_ptr<Connection>& connection) {
    sendAway(userId, connection.get());
    playing_[userId] = connection;
}

void SessionRegistry::left(const Connection& connection) {
    if (connection.userId == 0) return;
    auto it = playing_.find(connection.userId);
    if (it == playing_.end()) return;
    auto held = it->second.lock();
    if (!held || held.get() == &connection) playing_.erase(it);
}

bool SessionRegistry::playsRole(int64_t userId, int64_t roleId) const {
    auto it = playing_.find(userId);
    if (it == playing_.end()) return false;
    auto held = it->second.lock();
    return held && held->isOpen() && held->roleId == roleId;
}

void SessionRegistry::sendAway(int64_t userId, const Connection* keep) {
    auto it = playing_.find(userId);
    if (it == playing_.end()) return;
    auto previous = it->second.lock();
    if (previous.get() == keep) return;
    playing_.erase(it);
    if (!previous || !previous->isOpen()) return;
    previous->send(Answer(0).event("Check_Login_Again").toLine());
    // The old connection no longer speaks for the user, whatever it sends before it closes.
    previous->userId = 0;
    previous->roleId = 0;
    previous->closeAfterSending();
}

}  // namespace mserver
