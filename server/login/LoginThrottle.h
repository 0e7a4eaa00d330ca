#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace mserver {

// Wrong passwords cost the one who types them. Each account and each address may fail a few
// times freely; then it waits before its next try, and every further failure doubles the
// wait, up to a ceiling. A try within the wait is refused before any
// hashing, so the hashing threads stay free for everyone else. A success clears the
// account's failures; an hour without failures forgets them. Times are the service clock's
// seconds. Game thread only.
class LoginThrottle {
public:
    struct Rule {
        int freeFailures;
        int64_t firstWait;
        int64_t longestWait;
    };
    // An account: 5 free failures, then 1 s doubling up to 15 min.
    static constexpr Rule kAccount{5, 1, 900};
    // An address, which many players may share behind one gateway: 20 free failures.
    static constexpr Rule kAddress{20, 1, 900};
    static constexpr int64_t kForgetAfter = 3600;

    LoginThrottle(Rule account = kAccount, Rule address = kAddress)
        : accountRule_(account), addressRule_(address) {}

    // Seconds until a try of the user (0: no account) from the address may go ahead; 0 now.
    int64_t wait(int64_t userId, const std::string& address, int64_t now) const;
    void failed(int64_t userId, const std::string& address, int64_t now);
    void succeeded(int64_t userId) { accounts_.erase(userId); }

private:
    struct Record {
        int failures = 0;
        int64_t until = 0;
        int64_t last = 0;
    };

    static void fail(Record& record, const Rule& rule, int64_t now);
    void sweep(int64_t now);

    Rule accountRule_;
    Rule addressRule_;
    std::unordered_map<int64_t, Record> accounts_;
    std::unordered_map<std::string, Record> addresses_;
    int64_t lastSweep_ = 0;
};

}  // namespace mserver
