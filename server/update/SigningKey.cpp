/*
 * Keeps an Ed25519 key pair that stays the same across starts by storing only its seed. Loading
 * reads the seed, or draws and saves a random one when no file exists, then derives both keys from
 * it. Signing and the hex form of the public key work from the keys held in memory.
 */
#include "server/update/SigningKey.h"

#include <sodium.h>
#include <sys/stat.h>

#include <fstream>

#include "server/ServerLog.h"

namespace mserver {
namespace {

// The file holds the 32-byte seed in hex on one line; both keys follow from it.
bool readSeed(const std::filesystem::path& file, std::array<unsigned char, 32>& seed) {
    std::ifstream in(file);
    std::string hex;
    if (!(in >> hex)) return false;
    size_t written = 0;
    // Input that isn't hex or exceeds the array makes the call fail; the length test catches short
    // input. 64 digits give the required 32 bytes, while 62 give 31 and are refused.
    return sodium_hex2bin(seed.data(), seed.size(), hex.data(), hex.size(), nullptr, &written,
                          nullptr) == 0 &&
           written == seed.size();
}

bool writeSeed(const std::filesystem::path& file, const std::array<unsigned char, 32>& seed) {
    // Written under a second name and then renamed, so the real name never shows a half-written
    // seed. The inner block closes the stream before the rename.
    std::filesystem::path temp = file;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        ::chmod(temp.c_str(), S_IRUSR | S_IWUSR);
        // Written only after the mode was narrowed to the owner, while the file was still empty.
        out << SigningKey::toHex(seed.data(), seed.size()) << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

}  // namespace

std::optional<SigningKey> SigningKey::loadOrCreate(const std::filesystem::path& dataDir) {
    const auto file = dataDir / kFileName;
    std::array<unsigned char, 32> seed{};
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // A damaged file is an error, not a reason to make a new key: that would change the public
        // key, and holders of the old one would reject new signatures.
        if (!readSeed(file, seed)) {
            ServerLog::warn("the signing key file " + file.string() + " is unreadable");
            return std::nullopt;
        }
    } else {
        randombytes_buf(seed.data(), seed.size());
        if (!writeSeed(file, seed)) {
            ServerLog::warn("cannot write the signing key to " + file.string());
            return std::nullopt;
        }
    }
    SigningKey key;
    crypto_sign_seed_keypair(key.publicKey_.data(), key.secretKey_.data(), seed.data());
    // Wipes this copy of the seed; unlike a plain memset, the call isn't optimised away.
    sodium_memzero(seed.data(), seed.size());
    return key;
}

std::string SigningKey::publicKeyHex() const {
    return toHex(publicKey_.data(), publicKey_.size());
}

std::array<unsigned char, 64> SigningKey::sign(std::string_view data) const {
    std::array<unsigned char, 64> signature{};
    // The signature is detached: 64 bytes apart from the data, which the verifier needs unchanged.
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         secretKey_.data());
    return signature;
}

std::string SigningKey::toHex(const unsigned char* bytes, size_t size) {
    // sodium_bin2hex also writes a terminating zero, so 32 bytes need 65 characters; pop_back
    // leaves the 64 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace mserver
