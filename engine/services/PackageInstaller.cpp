/*
 * Installs a zip held in memory by judging its entries, unpacking them to a staging folder and
 * renaming them into the storage directory one by one. install() drives the steps:
 * isSafeEntryName() and isSpecialFile() turn entries away before anything is written, extract()
 * fills the staging folder, and Move swaps the files in while it records what a rollback has to
 * undo. The commit callback runs after the last move and before the backup folder is deleted,
 * since the old files are needed until then.
 */
#include "engine/services/PackageInstaller.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

using Status = PackageInstaller::Status;
using Result = PackageInstaller::Result;

// Discarding closes the archive without writing anything back, which suits one that is only read.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// What install() learned about an entry while judging it. The size is the archive's own claim, and
// extract() holds the data to it.
struct Entry {
    zip_uint64_t index;
    std::string name;
    uint64_t size;
    bool directory;
};

Result fail(Status s, std::string message) {
    return Result{s, std::move(message)};
}

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

// Creates the missing parents of path below root, remembering each one it made.
bool makeParents(const fs::path& root, const fs::path& relParent, std::vector<fs::path>& made) {
    fs::path cur = root;
    for (const auto& part : relParent) {
        cur /= part;
        std::error_code ec;
        // symlink_status does not follow links, so a link to a directory counts as an obstacle and
        // the path is refused instead of leading out of root.
        auto st = fs::symlink_status(cur, ec);
        if (fs::is_directory(st)) continue;
        if (fs::exists(st)) return false;
        if (!fs::create_directory(cur, ec)) return false;
        // Outermost first: for a/b the list gains a, then a/b, so walking it backwards meets the
        // inner folder before the one that holds it.
        made.push_back(cur);
    }
    return true;
}

// Swaps staged files into root one at a time. A file in the way goes to the same relative path
// under backup, and done_ remembers the order and whether there was an old file, which is what
// rollback() needs to undo the swaps.
class Move {
public:
    Move(fs::path root, fs::path staging, fs::path backup)
        : root_(std::move(root)), staging_(std::move(staging)), backup_(std::move(backup)) {}

    bool place(const fs::path& rel) {
        std::error_code ec;
        fs::path target = root_ / rel;
        // Folders made here are listed even when a later step of this call fails, so rollback()
        // covers them too.
        if (!makeParents(root_, rel.parent_path(), madeDirs_)) return false;
        auto st = fs::symlink_status(target, ec);
        bool replaced = false;
        if (fs::exists(st)) {
            // Only a plain file may be replaced; a folder or a link at the target stops the
            // install.
            if (!fs::is_regular_file(st)) return false;
            if (!makeParents(backup_, rel.parent_path(), backupDirs_)) return false;
            fs::rename(target, backup_ / rel, ec);
            if (ec) return false;
            replaced = true;
        }
        fs::rename(staging_ / rel, target, ec);
        if (ec) {
            // This file is not in done_ yet, so rollback() would not know of it; the old one has
            // to go back here.
            if (replaced) fs::rename(backup_ / rel, target, ec);
            return false;
        }
        done_.push_back({rel, replaced});
        return true;
    }

    void rollback() {
        std::error_code ec;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            fs::path target = root_ / it->rel;
            fs::remove(target, ec);
            if (it->replaced) fs::rename(backup_ / it->rel, target, ec);
        }
        // fs::remove deletes a folder only when it is empty, so files leave first, then folders
        // from the innermost outwards. A folder that holds something else stays.
        for (auto it = madeDirs_.rbegin(); it != madeDirs_.rend(); ++it) fs::remove(*it, ec);
        done_.clear();
        madeDirs_.clear();
    }

private:
    struct Done {
        fs::path rel;
        bool replaced;
    };
    fs::path root_, staging_, backup_;
    std::vector<Done> done_;
    std::vector<fs::path> madeDirs_;
    std::vector<fs::path> backupDirs_;
};

// Zip tools on Unix keep the file mode in the upper 16 bits of the external attributes: 0x81A40000
// gives 0100644, a regular file, while a mode of 0120777 is a symbolic link and returns true. A
// mode without type bits passes as ordinary. directory is only ever set, never cleared, so a
// caller's finding from the trailing slash survives.
bool isSpecialFile(zip_t* za, zip_uint64_t index, bool& directory) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attr) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    mode_t type = (attr >> 16) & S_IFMT;
    if (type == S_IFDIR) directory = true;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

Result extract(zip_t* za, const Entry& e, const fs::path& dest, const std::atomic<bool>* cancel) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(za, e.index, 0));
    if (!in) return fail(Status::BadArchive, e.name + ": " + zip_strerror(za));
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(dest.c_str(), "wb"), &std::fclose);
    if (!out) return fail(Status::Storage, "cannot write " + dest.string());
    char buf[64 * 1024];
    uint64_t total = 0;
    for (;;) {
        if (cancelled(cancel)) return fail(Status::Cancelled, "cancelled");
        zip_int64_t n = zip_fread(in.get(), buf, sizeof buf);
        if (n < 0) return fail(Status::BadArchive, e.name + ": " + zip_file_strerror(in.get()));
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        // Checked before the write, because install() added up the announced sizes for its limit;
        // a stream that runs longer would get past that sum.
        if (total > e.size) return fail(Status::BadArchive, e.name + ": longer than announced");
        if (std::fwrite(buf, 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n)) {
            return fail(Status::Storage, "cannot write " + dest.string());
        }
    }
    if (total != e.size) return fail(Status::BadArchive, e.name + ": shorter than announced");
    // Buffered bytes may reach the disk only at the close, so its result counts as a write result.
    // release() keeps the unique_ptr from closing the file a second time.
    if (std::fclose(out.release()) != 0)
        return fail(Status::Storage, "cannot write " + dest.string());
    return {};
}

}  // namespace

PackageInstaller::PackageInstaller(std::string storageDir) : storageDir_(std::move(storageDir)) {}

bool PackageInstaller::isSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > 1024) return false;
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    // The bytes are compared unsigned, so UTF-8 bytes from 0x80 up pass instead of looking
    // negative and below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    }
    // One trailing slash marks a directory and is dropped: "a/" passes as "a", while "a//" leaves
    // "a/", whose last component is empty and refused.
    if (name.back() == '/') name.remove_suffix(1);
    // Tested at the start of the whole name, so ".mora-staging/x" is refused but "data/.mora-x" is
    // not.
    if (name.starts_with(kReservedPrefix)) return false;
    size_t start = 0;
    // start may equal the size, so that the empty part after a final slash is still looked at.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

PackageInstaller::Result PackageInstaller::install(std::string_view zipBytes,
                                                   const std::function<bool()>& commit,
                                                   const std::atomic<bool>* cancel) {
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves the buffer with the caller: libzip reads from zipBytes in place, so the bytes
    // must stay valid until za is gone.
    zip_source_t* src = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &err);
    if (!src) {
        Result r = fail(Status::BadArchive, zip_error_strerror(&err));
        zip_error_fini(&err);
        return r;
    }
    std::unique_ptr<zip_t, ZipCloser> za(
        zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!za) {
        Result r = fail(Status::BadArchive, zip_error_strerror(&err));
        // libzip takes over the source only when the open succeeds; after a failure it is still
        // ours to free.
        zip_source_free(src);
        zip_error_fini(&err);
        return r;
    }
    zip_error_fini(&err);

    // Every entry is judged before a byte is written.
    std::vector<Entry> entries;
    uint64_t unpacked = 0;
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0) return fail(Status::BadArchive, zip_strerror(za.get()));
    if (static_cast<uint64_t>(count) > maxEntries_) {
        return fail(Status::TooLarge, "package holds " + std::to_string(count) + " entries");
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(za.get(), index, ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            return fail(Status::BadArchive, zip_strerror(za.get()));
        }
        const std::string raw = st.name;
        const char* decoded = zip_get_name(za.get(), index, 0);
        if (!isSafeEntryName(raw) || !decoded || !isSafeEntryName(decoded)) {
            std::string shown = raw;
            // Control characters are masked so that the refused name cannot garble the message.
            for (char& c : shown) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            }
            return fail(Status::UnsafeEntry, "refused entry " + shown);
        }
        std::string name = decoded;
        bool directory = name.back() == '/';
        if (isSpecialFile(za.get(), index, directory)) {
            return fail(Status::UnsafeEntry, "refused link or special file " + name);
        }
        // A directory may be known by its slash or by its Unix mode; from here on its name has no
        // slash in either case.
        if (directory && name.back() == '/') name.pop_back();
        if (!directory) {
            unpacked += st.size;
            // The limit applies to the running sum: at 1 GiB, two files of 600 MiB fail at the
            // second.
            if (unpacked > maxUnpackedBytes_)
                return fail(Status::TooLarge, "package unpacks too large");
        }
        entries.push_back({index, name, st.size, directory});
    }

    const fs::path root(storageDir_);
    const fs::path staging = root / (std::string(kReservedPrefix) + "staging");
    const fs::path backup = root / (std::string(kReservedPrefix) + "backup");
    std::error_code ec;
    fs::create_directories(root, ec);
    // Leftovers of an interrupted install are cleared first. create_directory returns false for a
    // folder that already exists, so one that could not be cleared ends the install here.
    fs::remove_all(staging, ec);
    fs::remove_all(backup, ec);
    if (!fs::create_directory(staging, ec) || !fs::create_directory(backup, ec)) {
        return fail(Status::Storage, "cannot create " + staging.string());
    }
    auto cleanup = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        fs::remove_all(backup, ignored);
    };

    std::vector<fs::path> unused;
    std::set<fs::path> files;
    std::vector<fs::path> order;
    for (const Entry& e : entries) {
        fs::path rel(e.name);
        fs::path parent = e.directory ? rel : rel.parent_path();
        // Fails when a file entry "a" is followed by "a/b", since "a" is already a staged file.
        if (!makeParents(staging, parent, unused)) {
            cleanup();
            return fail(Status::BadArchive, "conflicting entry " + e.name);
        }
        if (e.directory) continue;
        // The opposite order: "a/b" came first, so "a" is already a folder. Directory entries
        // exist only in staging; root gains just the parents of files.
        if (fs::is_directory(staging / rel, ec)) {
            cleanup();
            return fail(Status::BadArchive, "conflicting entry " + e.name);
        }
        Result r = extract(za.get(), e, staging / rel, cancel);
        if (!r.ok()) {
            cleanup();
            return r;
        }
        // A repeated name overwrites its staged file, so the last one wins, and it is listed once
        // because the staged file is gone after its first move.
        if (files.insert(rel).second) order.push_back(rel);
    }

    // The last look at the cancel flag; once the moves begin, the install runs on to success or
    // rollback.
    if (cancelled(cancel)) {
        cleanup();
        return fail(Status::Cancelled, "cancelled");
    }
    Move move(root, staging, backup);
    for (const fs::path& rel : order) {
        if (!move.place(rel)) {
            move.rollback();
            cleanup();
            return fail(Status::Storage, "cannot put " + rel.string() + " in place");
        }
    }
    if (commit && !commit()) {
        move.rollback();
        cleanup();
        return fail(Status::Storage, "cannot record the installation");
    }
    // Deletes the replaced files, so there is no way back after this.
    cleanup();
    return {};
}

}  // namespace engine
