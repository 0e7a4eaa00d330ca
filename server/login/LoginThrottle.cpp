/*
 * Turns counted login failures into waits, kept per address and per account. The caller asks wait
 * before a try and reports the outcome afterwards; user 0 involves the address alone. Stale
 * records are swept when a failure is reported, at most once a minute.
 */
#include "server/login/LoginThrottle.h"

#include <algorithm>

namespace mserver {

int64_t LoginThrottle::wait(int64_t userId, const std::string& address, int64_t now) const {
    int64_t until = 0;
    if (auto it = addresses_.find(address); it != addresses_.end()) until = it->second.until;
    if (userId != 0) {
        if (auto it = accounts_.find(userId); it != accounts_.end()) {
            until = std::max(until, it->second.until);
        }
    }
    return std::max<int64_t>(0, until - now);
}

void LoginThrottle::failed(int64_t userId, const std::string& address, int64_t now) {
    sweep(now);
    fail(addresses_[address], addressRule_, now);
    if (userId != 0) fail(accounts_[userId], accountRule_, now);
}

void LoginThrottle::fail(Record& record, const Rule& rule, int64_t now) {
    ++record.failures;
    record.last = now;
    // The free failures used up, each further one doubles the wait before the next try.
    const int over = record.failures - rule.freeFailures;
    if (over < 0) return;
    int64_t wait = rule.firstWait;
    // With the account rule the 5th failure gives over 0 and a 1 s wait, the 7th gives 4 s, and
    // the 15th reaches 1024, cut to 900. Stopping at the ceiling also keeps the doubling from
    // overflowing.
    for (int i = 0; i < over && wait < rule.longestWait; ++i) wait *= 2;
    record.until = now + std::min(wait, rule.longestWait);
}

void LoginThrottle::sweep(int64_t now) {
    if (now - lastSweep_ < 60) return;
    lastSweep_ = now;
    auto quiet = [now](const auto& entry) {
        // A wait still running keeps its record, however long ago the last failure was.
        return now - entry.second.last > kForgetAfter && entry.second.until <= now;
    };
    std::erase_if(accounts_, quiet);
    std::erase_if(addresses_, quiet);
}

}  // namespace mserver
