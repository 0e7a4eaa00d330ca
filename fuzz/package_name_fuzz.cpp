// Entry names of an update package, raw bytes as a hostile archive stores them: whatever the
// check accepts must unpack inside the download directory and nowhere else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/PackageInstaller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view name(reinterpret_cast<const char*>(data), size);
    if (!engine::PackageInstaller::isSafeEntryName(name)) return 0;

    if (name.empty() || name.front() == '/') std::abort();
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') std::abort();
    }
    if (name.starts_with(engine::PackageInstaller::kReservedPrefix)) std::abort();
    const std::filesystem::path root("/download");
    std::filesystem::path rel{std::string(name)};
    for (const auto& part : rel) {
        if (part == "." || part == "..") std::abort();
    }
    const std::string placed = (root / rel).lexically_normal().string();
    if (!placed.starts_with("/download/") || placed.size() <= root.string().size() + 1) {
        std::abort();
    }
    return 0;
}
