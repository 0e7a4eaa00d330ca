#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

// Argon2id password hashes in libsodium's self-describing string form: the string names the
// parameters it was made with, so a hash made with older ones still verifies, and
// needsRehash tells the login to replace it. Stateless and safe to use from several threads
// at once.
class PasswordHasher {
public:
    struct Limits {
        uint64_t opsLimit;
        size_t memLimit;
    };
    // What the service uses for real accounts: Argon2id with 7 MiB and five passes, one of
    // the equally strong settings of the recommended minimum (19 MiB and two passes is
    // another). Many logins at once are bound by memory traffic, not by the cores: the
    // smaller working set lets them through about twice as fast.
    static Limits recommended();
    // libsodium's interactive limits (64 MiB, two passes), which earlier accounts were
    // hashed with.
    static Limits interactive();
    // The smallest limits libsodium accepts; for tests, where the hash strength is not the point.
    static Limits minimal();

    explicit PasswordHasher(Limits limits) : limits_(limits) {}

    // Empty when libsodium could not get the memory it needs.
    std::optional<std::string> hash(std::string_view password) const;
    bool verify(const std::string& hash, std::string_view password) const;
    // True when the hash was made with other parameters (or another algorithm) than ours.
    bool needsRehash(const std::string& hash) const;

private:
    Limits limits_;
};

}  // namespace mserver
