#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mserver {

class Database;

// The mails of the roles in SQLite. The store opens no transaction of its own: its callers
// write a mail in the transaction of what brought it.
class MailStore {
public:
    // The kinds and states as the client reads them.
    enum Kind { SystemAward = 1, ArenaAward = 2, HolidayAward = 3, ArenaRevenge = 4, PkDrop = 5 };
    enum State { Read = 1, Unread = 2, Taken = 3, Revenged = 4 };
    enum Side { NoSide = 0, Winner = 1, Loser = 2 };

    struct Mail {
        int64_t mailId = 0;
        int64_t roleId = 0;
        int kind = SystemAward;
        int state = Unread;
        int64_t createdAt = 0;
        int side = NoSide;
        int64_t revenges = 0;
        int64_t pairId = 0;
        int64_t senderId = 0;
        std::string senderName;
        int64_t senderOccupation = 0;
        int64_t senderSex = 0;
        int64_t senderPower = 0;
        std::string title;
        std::optional<std::string> attachments;
        std::optional<std::string> piece;  // the piece of equipment as JSON
    };

    explicit MailStore(Database& db) : db_(db) {}

    // Writes the mail and returns its id.
    int64_t add(const Mail& mail);
    std::optional<Mail> find(int64_t mailId);
    // The role's mails not taken yet, newest first.
    std::vector<Mail> untaken(int64_t roleId);
    void setState(int64_t mailId, int state);
    void setRevenges(int64_t mailId, int64_t revenges);
    // The two mails of a revenge pair point at each other.
    void pair(int64_t winnerMail, int64_t loserMail);

    // The last server day whose arena awards went out; empty before the first.
    std::optional<int64_t> arenaDay(int serverId);
    void setArenaDay(int serverId, int64_t day);

private:
    Database& db_;
};

}  // namespace mserver
