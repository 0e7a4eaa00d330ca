/*
 * Wraps libsodium's password hashing: hash makes a string with the configured limits, verify
 * checks against the limits in the string, and needsRehash compares the two.
 */
#include "server/login/PasswordHasher.h"

#include <sodium.h>

namespace mserver {

PasswordHasher::Limits PasswordHasher::recommended() {
    // The memory limit is in bytes: 7 shifted left by 20 is 7340032.
    return {5, size_t{7} << 20};
}

PasswordHasher::Limits PasswordHasher::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHasher::Limits PasswordHasher::minimal() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::optional<std::string> PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    // The algorithm is named outright, so the result does not depend on libsodium's default.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), limits_.opsLimit,
                              limits_.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(out);
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) const {
    // A string that would not fit libsodium's buffer with its terminator cannot be one of its
    // hashes, so it matches no password.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::needsRehash(const std::string& hash) const {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    // 1: other parameters; -1: not an Argon2id string of ours at all.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), limits_.opsLimit, limits_.memLimit) != 0;
}

}  // namespace mserver
