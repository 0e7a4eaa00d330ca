/*
 * Keeps a map entry only for addresses with open connections, so the map shrinks again as clients
 * leave.
 */
#include "server/net/AddressCounter.h"

namespace mserver {

bool AddressCounter::acquire(const std::string& address) {
    std::lock_guard lock(mutex_);
    size_t& open = open_[address];
    if (open >= cap_) {
        // The lookup above has just created a zero entry, which a cap of 0 would leave behind on a
        // refusal.
        if (open == 0) open_.erase(address);
        return false;
    }
    ++open;
    return true;
}

void AddressCounter::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    if (it == open_.end()) return;
    if (--it->second == 0) open_.erase(it);
}

size_t AddressCounter::count(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    return it == open_.end() ? 0 : it->second;
}

}  // namespace mserver
