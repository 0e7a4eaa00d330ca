/*
 * Answers registration, account login and channel login requests, keeping the game thread free
 * while passwords are hashed. Each handler reads its fields and refuses with a code and failure
 * events, or goes on; registration and account login continue through offThread, which hashes on a
 * worker and comes back to the game thread for the rest. Channel login takes two requests:
 * sdkLogin files a session under a random sid, and getUserId turns that sid into a user. Both
 * kinds of login end in admitted, which issues the ticket. Storage, throttle and session maps are
 * touched only on the game thread, so they carry no locks.
 */
#include "server/login/LoginServer.h"

#include <sodium.h>

#include "server/ServerLog.h"
#include "server/login/PasswordHasher.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/TextRules.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Storage.h"
#include "server/update/SigningKey.h"

namespace mserver {
namespace {

using namespace ErrorCode;

// Fields are read with room to spare so that an overlong name is refused by the name rule
// (with its own code), not as a malformed request.
constexpr size_t kReadLimit = 1024;
// Counted in bytes, so a name of Chinese characters at 3 bytes each may have 21 of them (63
// bytes).
constexpr size_t kMaxChannelAccount = 64;
// Room is made before a session is added, so the map holds at most this many once sdkLogin has
// finished.
constexpr size_t kMaxChannelSessions = 100000;
constexpr int64_t kChannelSessionLife = 24 * 3600;

// Sets the code first and then adds the events in the order given. Returns the same answer, so
// that the call can stand inside reply.
Answer& refuse(Answer& answer, int code, std::initializer_list<const char*> events) {
    answer.error(code);
    for (const char* name : events) answer.event(name);
    return answer;
}

bool channelAccountOk(const std::string& account) {
    if (account.empty() || account.size() > kMaxChannelAccount) return false;
    for (char c : account) {
        // Without the cast, a signed char would make the bytes of UTF-8 text negative, and they
        // would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

// The context holds references to everything but the server list and the clock, so those services
// must outlive this object. The handlers capture this as well.
LoginServer::LoginServer(Context context)
    : RequestServer({eRECLS_InvalidParameter, eRECLS_ServerError, eRECLS_InvalidParameter}),
      ctx_(std::move(context)) {
    addOp("registerAccount", [this](auto& c, auto& r) { registerAccount(c, r); });
    addOp("login", [this](auto& c, auto& r) { login(c, r); });
    addOp("sdkLogin", [this](auto& c, auto& r) { sdkLogin(c, r); });
    addOp("getUserId", [this](auto& c, auto& r) { getUserId(c, r); });
}

// Work must not touch game-thread state, because it runs on a worker; its result is moved into
// done, which may.
template <typename Work, typename Done>
void LoginServer::offThread(const std::shared_ptr<Connection>& connection, int64_t seq, Work work,
                            Done done) {
    // Taken before the work is posted, so no later request of this connection can slip in between.
    connection->hold();
    // The captured shared_ptr keeps the connection object alive through both posts, even if the
    // client leaves meanwhile.
    asio::post(ctx_.workers,
               [this, connection, seq, work = std::move(work), done = std::move(done)]() mutable {
                   auto result = work();
                   asio::post(ctx_.io, [this, connection, seq, result = std::move(result),
                                        done = std::move(done)]() mutable {
                       // When the client has gone, done is dropped along with the result: a
                       // registration whose client left during hashing creates no account.
                       if (connection->isOpen())
                           guarded(connection, seq, [&] { done(std::move(result)); });
                       // Pairs with the hold on both paths, open or closed. It comes after done,
                       // so this request is finished before the waiting lines go on.
                       connection->release();
                   });
               });
}

void LoginServer::registerAccount(const std::shared_ptr<Connection>& connection,
                                  const Request& request) {
    ArgReader args(request.args);
    auto username = args.text("username", kReadLimit);
    auto password = args.text("password", kReadLimit);
    Answer answer(request.seq);
    // The fields may be dereferenced only after this check; a missing field or one that is not
    // text fails it.
    if (!args.ok()) {
        reply(connection, refuse(answer, eRECLS_InvalidParameter, {"Register_Failed"}));
        return;
    }
    if (!TextRules::accountName(*username)) {
        reply(connection, refuse(answer, eRECLS_UsernameInvalid, {"Register_Failed"}));
        return;
    }
    if (!TextRules::password(*password)) {
        reply(connection, refuse(answer, eRECLS_PasswordInvalid, {"Register_Failed"}));
        return;
    }
    // Refuses a taken name before the costly hash is made. It reserves nothing, so createAccount
    // has to decide again afterwards.
    if (ctx_.storage.findAccount(*username)) {
        reply(connection, refuse(answer, eRECLS_UserExist, {"Register_Failed"}));
        return;
    }
    // The work takes the hasher and the password alone; the name moves into the callback, which
    // stores it. Nothing refers to the request, which need not live that long.
    offThread(
        connection, request.seq,
        [hasher = &ctx_.hasher, password = std::move(*password)] { return hasher->hash(password); },
        [this, connection, seq = request.seq,
         username = std::move(*username)](std::optional<std::string> hash) {
            Answer answer(seq);
            // No hash means the hasher ran out of resources; nothing has been stored, so the name
            // stays free.
            if (!hash) {
                reply(connection, refuse(answer, eRECLS_ServerError, {"Register_Failed"}));
                return;
            }
            // The name may have been taken while the hash was made.
            if (!ctx_.storage.createAccount(username, *hash, ctx_.clock())) {
                reply(connection, refuse(answer, eRECLS_UserExist, {"Register_Failed"}));
                return;
            }
            reply(connection, answer.event("Register_Success"));
        });
}

void LoginServer::login(const std::shared_ptr<Connection>& connection, const Request& request) {
    ArgReader args(request.args);
    auto username = args.text("username", kReadLimit);
    auto password = args.text("password", kReadLimit);
    Answer answer(request.seq);
    // The array behind this list ends with the handler, so the callback below spells the names out
    // again instead of capturing it.
    const std::initializer_list<const char*> failed = {"Account_Failed", "Login_Failed"};
    if (!args.ok()) {
        reply(connection, refuse(answer, eRECLS_InvalidParameter, failed));
        return;
    }
    if (!TextRules::accountName(*username)) {
        reply(connection, refuse(answer, eRECLS_UsernameInvalid, failed));
        return;
    }
    if (!TextRules::password(*password)) {
        reply(connection, refuse(answer, eRECLS_PasswordInvalid, failed));
        return;
    }
    const int64_t now = ctx_.clock();
    const std::string& address = connection->address();
    // The account is not known yet, so user 0 asks for the address's wait alone and spares the
    // lookup when it is running.
    if (throttle_.wait(0, address, now) > 0) {
        reply(connection, refuse(answer, eREC_TooManyAttempts, failed));
        return;
    }
    auto account = ctx_.storage.findAccount(*username);
    // An account without a password hash is answered like an unknown name. The failure counts
    // against the address only, as there is no account to charge.
    if (!account || account->passwordHash.empty()) {
        throttle_.failed(0, address, now);
        reply(connection, refuse(answer, eRECLS_UserNotExist, failed));
        return;
    }
    // Asked again now that the user is known, and still before hashing: the longer of the
    // account's and the address's waits applies.
    if (throttle_.wait(account->userId, address, now) > 0) {
        reply(connection, refuse(answer, eREC_TooManyAttempts, failed));
        return;
    }
    struct Checked {
        bool match = false;
        std::optional<std::string> newHash;  // the password hashed with today's parameters
    };
    // The stored hash is copied into the work, so the worker never reads from storage.
    offThread(
        connection, request.seq,
        [hasher = &ctx_.hasher, hash = account->passwordHash, password = std::move(*password)] {
            Checked checked;
            checked.match = hasher->verify(hash, password);
            // A hash made with older parameters is made again while the password is at hand.
            if (checked.match && hasher->needsRehash(hash))
                checked.newHash = hasher->hash(password);
            // If the renewed hash could not be made, newHash stays empty and the login goes on
            // with the old one.
            return checked;
        },
        [this, connection, seq = request.seq, userId = account->userId](Checked checked) {
            Answer answer(seq);
            if (!checked.match) {
                // The clock is read again because hashing took time; the wait runs from the moment
                // the failure is known.
                throttle_.failed(userId, connection->address(), ctx_.clock());
                reply(connection,
                      refuse(answer, eRECLS_PasswordWrong, {"Account_Failed", "Login_Failed"}));
                return;
            }
            // Only the account's record is cleared; the address keeps its count.
            throttle_.succeeded(userId);
            if (checked.newHash) {
                // The old hash still verifies: a store that cannot take the new one now
                // costs the player nothing, and the next login tries again.
                try {
                    ctx_.storage.setPasswordHash(userId, *checked.newHash);
                } catch (const DatabaseError& e) {
                    ServerLog::warn(std::string("cannot store a renewed password hash: ") +
                                    e.what());
                }
            }
            reply(connection, admitted(answer, connection, userId)
                                  .event("Account_Success")
                                  .event("Area_Success"));
        });
}

// Shared by login and getUserId. Adds the changes to the caller's answer and returns it, so each
// caller can append its own events.
Answer& LoginServer::admitted(Answer& answer, const std::shared_ptr<Connection>& connection,
                              int64_t userId) {
    // This also sends away the game connection now playing the user, before the new ticket reaches
    // the client.
    std::string ticket = ctx_.sessions.loggedIn(userId, ctx_.clock());
    connection->userId = userId;
    connection->signedIn();
    return answer.change("userId", userId)
        .change("ticket", std::move(ticket))
        .change("serverList", ctx_.serverList);
}

void LoginServer::sdkLogin(const std::shared_ptr<Connection>& connection, const Request& request) {
    ArgReader args(request.args);
    // The range makes the later cast to int lossless.
    auto channel = args.integer("channel", INT32_MIN, INT32_MAX);
    auto account = args.text("account", kReadLimit);
    Answer answer(request.seq);
    // Channels 0 and 8 use the game's own accounts, never a channel login.
    if (!args.ok() || *channel == 0 || *channel == 8 || !channelAccountOk(*account)) {
        reply(connection, refuse(answer, eRECLS_SDKInfoError, {"Login_Failed"}));
        return;
    }
    int64_t now = ctx_.clock();
    // Done before the insertion, so the new session cannot be the one evicted.
    forgetOldSessions(now);
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 random bytes become 32 hex characters.
    std::string sid = SigningKey::toHex(bytes, sizeof bytes);
    channelSessions_[sid] = ChannelSession{static_cast<int>(*channel), *account, now};
    // The map and the queue must both get the sid: eviction walks the queue, so a session missing
    // from it would never be dropped.
    sessionOrder_.push_back(sid);
    reply(connection, answer.change("sid", sid));
}

void LoginServer::getUserId(const std::shared_ptr<Connection>& connection, const Request& request) {
    ArgReader args(request.args);
    auto sid = args.text("sid", kReadLimit);
    Answer answer(request.seq);
    // A failed read leaves no sid to look up, so it takes the same path as an unknown one.
    auto it = args.ok() ? channelSessions_.find(*sid) : channelSessions_.end();
    if (it == channelSessions_.end()) {
        reply(connection, refuse(answer, eRECLS_SDKInfoError, {"Login_Failed"}));
        return;
    }
    const auto& session = it->second;
    // The channel is part of the key: the same account name on channels 3 and 4 gives two users.
    // The session is not used up, so its sid may be resolved again.
    int64_t userId =
        ctx_.storage.channelUser(std::to_string(session.channel), session.account, ctx_.clock());
    reply(connection,
          admitted(answer, connection, userId).event("Area_Success").event("Show_Enter_Panel"));
}

// Sessions are queued in the order of issue, so the walk can stop at the first one worth keeping.
// With 100000 fresh sessions it drops just the oldest, leaving 99999 and room for one.
void LoginServer::forgetOldSessions(int64_t now) {
    while (!sessionOrder_.empty()) {
        auto it = channelSessions_.find(sessionOrder_.front());
        // The missing entry is tested first because the age test dereferences the iterator.
        bool stale = it == channelSessions_.end() ||
                     now - it->second.issuedAt > kChannelSessionLife ||
                     channelSessions_.size() >= kMaxChannelSessions;
        if (!stale) break;
        if (it != channelSessions_.end()) channelSessions_.erase(it);
        sessionOrder_.pop_front();
    }
}

}  // namespace mserver
