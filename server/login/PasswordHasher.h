#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

// Argon2id password hashes in libsodium's self-describing string form. Stateless and safe to
// use from several threads at once.
class PasswordHasher {
public:
    struct Limits {
        uint64_t opsLimit;
        size_t memLimit;
    };
    // libsodium's interactive limits: what the service uses for real accounts.
    static Limits interactive();
    // The smallest limits libsodium accepts; for tests, where the hash strength is not the point.
    static Limits minimal();

    explicit PasswordHasher(Limits limits) : limits_(limits) {}

    // Empty when libsodium could not get the memory it needs.
    std::optional<std::string> hash(std::string_view password) const;
    bool verify(const std::string& hash, std::string_view password) const;

private:
    Limits limits_;
};

}  // namespace mserver
