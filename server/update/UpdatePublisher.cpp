/*
 * Turns a package file into a signed offer in the directory named after the version that the
 * clients still have. All checks on the versions and the package run first, so a refused call
 * leaves the update directory untouched. The package is held in memory whole, and the same buffer
 * is both signed and written out, so the signature belongs to exactly those bytes. A false return
 * comes with its reason in the error text.
 */
#include "server/update/UpdatePublisher.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "server/update/SigningKey.h"

namespace mserver {
namespace {

constexpr std::uintmax_t kMaxPackage = 256u * 1024u * 1024u;

// The ".part" file lies beside its target, so the rename stays in one directory and a reader of
// the final name does not meet a half-written file. The inner scope closes the stream before the
// rename.
bool writeAtomically(const std::filesystem::path& file, std::string_view bytes) {
    auto temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

}  // namespace

// A version becomes a directory name under updateDir: the allowed characters hold no path
// separator, and "." or ".." would name updateDir itself or its parent.
bool UpdatePublisher::validVersion(std::string_view version) {
    if (version.empty() || version.size() > 64 || version == "." || version == "..") return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '.' || c == '-' || c == '_';
    });
}

bool UpdatePublisher::publish(const SigningKey& key, const std::filesystem::path& updateDir,
                              std::string_view forVersion, std::string_view offeredVersion,
                              const std::filesystem::path& package, std::string& error) {
    if (!validVersion(forVersion) || !validVersion(offeredVersion)) {
        error = "a version has characters other than 0-9 A-Z a-z . - _";
        return false;
    }
    if (forVersion == offeredVersion) {
        // Clients take a version file naming their own version for "nothing new".
        error =
            "the offered version must differ from the clients' version " + std::string(forVersion);
        return false;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(package, ec);
    if (ec || size == 0 || size > kMaxPackage) {
        error = "the package is missing, empty or larger than 256 MiB";
        return false;
    }
    std::ifstream in(package, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This also catches a failed open, which gives 0 bytes against a size above 0, and a file
    // whose length changed after it was measured.
    if (bytes.size() != size) {
        error = "the package could not be read";
        return false;
    }
    const auto dir = updateDir / std::string(forVersion);
    std::filesystem::create_directories(dir, ec);
    auto signature = key.sign(bytes);
    nlohmann::json version = {{"version", offeredVersion}, {"size", size}};
    // The chain stops at its first failure: an error from creating the directory prevents all
    // three writes, and a failed package or signature leaves the version file as it was.
    if (ec || !writeAtomically(dir / "update.zip", bytes) ||
        !writeAtomically(dir / "update.sig",
                         SigningKey::toHex(signature.data(), signature.size()) + "\n") ||
        !writeAtomically(dir / "version", version.dump())) {
        error = "cannot write under " + dir.string();
        return false;
    }
    return true;
}

}  // namespace mserver
