#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mserver {

// The open connections of each remote address, so that one address cannot take every file
// handle of the service. Safe to use from several threads at once.
class AddressCounter {
public:
    explicit AddressCounter(size_t cap) : cap_(cap) {}

    // Counts one more connection of the address; false, counting nothing, when it already
    // holds the cap.
    bool acquire(const std::string& address);
    void release(const std::string& address);
    size_t count(const std::string& address) const;

private:
    size_t cap_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, size_t> open_;
};

}  // namespace mserver
