/*
 * Keeps mails and each server's last arena award day in the two tables mails and mail_days. Reads
 * share one column list and one row reader, so these must change together. No transaction is
 * opened here: callers that need several writes to hold together, such as adding two mails and
 * then pairing them, open their own. The rules on who may change a mail also lie with the callers.
 */
#include "server/game/mail/MailStore.h"

#include "server/storage/Database.h"

namespace mserver {
namespace {

// A macro of string literals, so that a WHERE clause can be joined on at compile time; the space
// after the table name is needed for that. The column order fixes the indexes used in read.
#define MORA_MAIL_COLUMNS                                                                    \
    "SELECT mail_id, role_id, kind, state, created_at, side, revenges, pair_id, sender_id, " \
    "sender_name, sender_occupation, sender_sex, sender_power, title, attachments, piece "   \
    "FROM mails "

MailStore::Mail read(const Statement& st) {
    MailStore::Mail m;
    m.mailId = st.columnInt(0);
    m.roleId = st.columnInt(1);
    m.kind = static_cast<int>(st.columnInt(2));
    m.state = static_cast<int>(st.columnInt(3));
    m.createdAt = st.columnInt(4);
    m.side = static_cast<int>(st.columnInt(5));
    m.revenges = st.columnInt(6);
    // A mail without a partner has NULL here and reads as 0, which callers test as "no pair".
    m.pairId = st.columnIsNull(7) ? 0 : st.columnInt(7);
    m.senderId = st.columnInt(8);
    m.senderName = st.columnText(9);
    m.senderOccupation = st.columnInt(10);
    m.senderSex = st.columnInt(11);
    m.senderPower = st.columnInt(12);
    m.title = st.columnText(13);
    if (!st.columnIsNull(14)) m.attachments = st.columnText(14);
    if (!st.columnIsNull(15)) m.piece = st.columnText(15);
    return m;
}

}  // namespace

// The mailId and pairId of the argument are not stored: the database gives the id, and a partner's
// id is known only after both inserts, so pair writes it later.
int64_t MailStore::add(const Mail& m) {
    auto st = db_.prepare(
        "INSERT INTO mails(role_id, kind, state, created_at, side, revenges, sender_id, "
        "sender_name, sender_occupation, sender_sex, sender_power, title, attachments, piece) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, m.roleId)
        .bind(2, static_cast<int64_t>(m.kind))
        .bind(3, static_cast<int64_t>(m.state))
        .bind(4, m.createdAt)
        .bind(5, static_cast<int64_t>(m.side))
        .bind(6, m.revenges)
        .bind(7, m.senderId)
        .bind(8, m.senderName)
        .bind(9, m.senderOccupation)
        .bind(10, m.senderSex)
        .bind(11, m.senderPower)
        .bind(12, m.title);
    // An absent value is stored as NULL, not as empty text, so read can give back an empty
    // optional.
    if (m.attachments) {
        st.bind(13, *m.attachments);
    } else {
        st.bindNull(13);
    }
    if (m.piece) {
        st.bind(14, *m.piece);
    } else {
        st.bindNull(14);
    }
    st.execute();
    // Read straight after the insert, before another one on this connection can change it.
    return db_.lastInsertId();
}

std::optional<MailStore::Mail> MailStore::find(int64_t mailId) {
    auto st = db_.prepare(MORA_MAIL_COLUMNS "WHERE mail_id = ?");
    st.bind(1, mailId);
    if (!st.step()) return std::nullopt;
    return read(st);
}

std::vector<MailStore::Mail> MailStore::untaken(int64_t roleId) {
    auto st =
        db_.prepare(MORA_MAIL_COLUMNS
                    "WHERE role_id = ? AND state != ? ORDER BY created_at DESC, mail_id DESC");
    st.bind(1, roleId).bind(2, static_cast<int64_t>(Taken));
    std::vector<Mail> out;
    while (st.step()) out.push_back(read(st));
    return out;
}

// Sets the state whatever it was before, so callers check it first. An unknown id changes no row.
void MailStore::setState(int64_t mailId, int state) {
    db_.prepare("UPDATE mails SET state = ? WHERE mail_id = ?")
        .bind(1, static_cast<int64_t>(state))
        .bind(2, mailId)
        .execute();
}

// Stores a total, not an increment, so the caller must read the old count in the same transaction.
void MailStore::setRevenges(int64_t mailId, int64_t revenges) {
    db_.prepare("UPDATE mails SET revenges = ? WHERE mail_id = ?")
        .bind(1, revenges)
        .bind(2, mailId)
        .execute();
}

// Links both ways, as getMail goes from the winner's mail and revengeFight from the loser's. With
// mails 41 and 42, row 41 gets 42 and row 42 gets 41.
void MailStore::pair(int64_t winnerMail, int64_t loserMail) {
    db_.prepare("UPDATE mails SET pair_id = ? WHERE mail_id = ?")
        .bind(1, loserMail)
        .bind(2, winnerMail)
        .execute();
    db_.prepare("UPDATE mails SET pair_id = ? WHERE mail_id = ?")
        .bind(1, winnerMail)
        .bind(2, loserMail)
        .execute();
}

std::optional<int64_t> MailStore::arenaDay(int serverId) {
    auto st = db_.prepare("SELECT arena_day FROM mail_days WHERE server_id = ?");
    st.bind(1, static_cast<int64_t>(serverId));
    // No row means this server has never settled, which the caller treats differently from an old
    // day.
    if (!st.step()) return std::nullopt;
    return st.columnInt(0);
}

// One statement covers both the first day, which inserts, and later ones, which overwrite the
// server's row.
void MailStore::setArenaDay(int serverId, int64_t day) {
    db_.prepare(
           "INSERT INTO mail_days(server_id, arena_day) VALUES(?, ?) "
           "ON CONFLICT(server_id) DO UPDATE SET arena_day = excluded.arena_day")
        .bind(1, static_cast<int64_t>(serverId))
        .bind(2, day)
        .execute();
}

}  // namespace mserver
