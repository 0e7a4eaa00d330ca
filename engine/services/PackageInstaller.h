#pragma once
// Unpacks a verified update package (a zip held in memory) into the download directory,
// all or nothing: every entry is checked first, the files go to a staging folder, and only
// then are they moved into place, each replaced file kept aside until the whole package
// (and the caller's commit step) has succeeded. Any failure puts the old files back.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PackageInstaller {
public:
    enum class Status { Ok, BadArchive, UnsafeEntry, TooLarge, Storage, Cancelled };
    struct Result {
        Status status = Status::Ok;
        std::string message;
        bool ok() const { return status == Status::Ok; }
    };

    // Names inside the storage directory that belong to the installer and the assets
    // manager; a package entry may not start with this prefix.
    static constexpr std::string_view kReservedPrefix = ".mora-";

    explicit PackageInstaller(std::string storageDir);

    void setMaxUnpackedBytes(uint64_t bytes) { maxUnpackedBytes_ = bytes; }
    void setMaxEntries(uint64_t entries) { maxEntries_ = entries; }
    // commit runs after every file is in place; returning false rolls the install back.
    Result install(std::string_view zipBytes, const std::function<bool()>& commit,
                   const std::atomic<bool>* cancel = nullptr);

    // A relative path of plain components: no absolute path, no drive letter, no "." or
    // "..", no empty component, no backslash or control character, nothing reserved. The
    // installer asks it of an entry's name as stored (before libzip decodes a name that is
    // not UTF-8 as code page 437, which turns control bytes into printable characters) and
    // again of the decoded name it unpacks to.
    static bool isSafeEntryName(std::string_view name);

private:
    std::string storageDir_;
    uint64_t maxUnpackedBytes_ = 1024ull * 1024 * 1024;
    // A content update of the whole game is a few thousand files.
    uint64_t maxEntries_ = 10000;
};

}  // namespace engine
