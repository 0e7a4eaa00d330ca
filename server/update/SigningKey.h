#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

// The Ed25519 key pair the service signs its published update packages with. Made at the
// first start in the data directory and read back on every later start.
class SigningKey {
public:
    static constexpr const char* kFileName = "update-signing.key";

    // Empty when the key file can neither be read nor written (the reason is logged).
    static std::optional<SigningKey> loadOrCreate(const std::filesystem::path& dataDir);

    std::string publicKeyHex() const;
    const std::array<unsigned char, 32>& publicKey() const { return publicKey_; }
    // The detached 64-byte signature of data.
    std::array<unsigned char, 64> sign(std::string_view data) const;

    static std::string toHex(const unsigned char* bytes, size_t size);

private:
    std::array<unsigned char, 32> publicKey_{};
    std::array<unsigned char, 64> secretKey_{};
};

}  // namespace mserver
