/*
 * Finds resource files by name across an ordered set of directories, and reads, writes and removes
 * files. A relative name is tried in the search paths, then under the generated root, then under
 * the resource root; an absolute one is taken as it stands. The mutex guards the roots, the search
 * paths and the notify flag once the object is built, and is released before file contents are
 * read. Failed lookups, reads and writes come back as an empty path, nullopt or false.
 */
#include "engine/core/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

FileUtils* s_instance = nullptr;

// An empty path stays empty; a slash would turn it into the root of the file system.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Unset and set-but-empty variables look the same to callers, so one empty() test picks the
// fallback.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

// The error_code form makes a missing or unreachable path simply false instead of an exception.
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils() {
    // The environment wins, then the path compiled in, then the current directory.
    std::string root = envOr("MORA_RES_ROOT");
#ifdef MORA_SOURCE_RES_ROOT
    if (root.empty()) root = MORA_SOURCE_RES_ROOT;
#endif
    if (root.empty()) root = fs::current_path().string();
    resourceRoot_ = withSlash(root);
    std::string generated = envOr("MORA_GENERATED_RES");
#ifdef MORA_BUILD_GENERATED
    if (generated.empty()) generated = MORA_BUILD_GENERATED;
#endif
    if (!generated.empty()) generatedRoot_ = withSlash(generated);
}

void FileUtils::setGeneratedRoot(const std::string& path) {
    std::lock_guard lock(mutex_);
    generatedRoot_ = path.empty() ? std::string() : withSlash(path);
}

// Reads resourceRoot_ without locking, so callers must hold mutex_. With root "/data/", "art"
// becomes "/data/art/" and an empty path becomes the root itself.
std::string FileUtils::resolveDir(const std::string& path) const {
    if (!path.empty() && path.front() == '/') return withSlash(path);
    return withSlash(resourceRoot_ + path);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    std::string dir = withSlash(path);
    // Adding a listed directory again moves it to the new place. "art" and "art/" count as the
    // same, since the slash is added first.
    std::erase(searchPaths_, dir);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) {
        std::string dir = withSlash(p);
        // Of duplicates the first is kept, so the earliest place in the search order holds.
        if (std::find(searchPaths_.begin(), searchPaths_.end(), dir) == searchPaths_.end())
            searchPaths_.push_back(dir);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Relative paths are stored as given and resolved here, so they follow a later change of the
    // resource root.
    for (const auto& p : searchPaths_) out.push_back(resolveDir(p));
    return out;
}

void FileUtils::setResourceRoot(const std::string& path) {
    std::lock_guard lock(mutex_);
    resourceRoot_ = withSlash(path);
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard lock(mutex_);
    return resourceRoot_;
}

void FileUtils::setPopupNotify(bool notify) {
    std::lock_guard lock(mutex_);
    popupNotify_ = notify;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    std::lock_guard lock(mutex_);
    for (const auto& p : searchPaths_) {
        std::string candidate = resolveDir(p) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // Placeholder art from the build sits under the names the client asks for.
    if (!generatedRoot_.empty() && isRegularFile(generatedRoot_ + name)) return generatedRoot_ + name;
    std::string candidate = resourceRoot_ + name;
    if (isRegularFile(candidate)) return candidate;
    if (popupNotify_)
        logOnce("missing file " + name, "FileUtils: file not found: %s", name.c_str());
    return {};
}

// Looks in the same places as fullPathForFilename but does not log a miss.
bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    if (name.front() == '/') return isRegularFile(name);
    std::lock_guard lock(mutex_);
    for (const auto& p : searchPaths_)
        if (isRegularFile(resolveDir(p) + name)) return true;
    if (!generatedRoot_.empty() && isRegularFile(generatedRoot_ + name)) return true;
    return isRegularFile(resourceRoot_ + name);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    // Only the input stream is checked: for an empty file the insertion marks buf as failed, and
    // the result should still be an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(buf).str();
}

// MORA_DATA_HOME is used as it is, while the other bases get a "mora" folder of their own. The
// path is returned even when it could not be created.
std::string FileUtils::getWritablePath() const {
    std::string dir = envOr("MORA_DATA_HOME");
    if (dir.empty()) {
        std::string xdg = envOr("XDG_DATA_HOME");
        if (!xdg.empty()) {
            dir = withSlash(xdg) + "mora";
        } else {
            std::string home = envOr("HOME");
            dir = (home.empty() ? fs::temp_directory_path().string() : home) + "/.local/share/mora";
        }
    }
    dir = withSlash(dir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log("FileUtils: cannot create %s: %s", dir.c_str(), ec.message().c_str());
    return dir;
}

bool FileUtils::createDirectories(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An existing directory is success too, which the return value of create_directories would not
    // tell.
    return !ec && fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    // A path that was never there counts as removed. symlink_status looks at the link itself, so a
    // dangling link left behind still counts as present.
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

// Writes a temporary file beside the target and renames it over, so a reader finds either the old
// contents or the complete new ones.
bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id keeps two processes writing the same path from sharing a temporary file.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal may interrupt the write before any byte went out; that is retried. A short
        // write just moves p on for the next round.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so that the final name does not point at data that never reached
    // the disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closed even after a failure, so the descriptor is not leaked; an error reported here also
    // stops the rename.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

}  // namespace engine
