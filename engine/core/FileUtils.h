#pragma once
// File lookup through an ordered search path, plus the writable data directory.
// A relative name is tried against every search path in order, then against the resource
// root, which is always searched last. Relative search paths are taken relative to the
// resource root.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance (tests); the next getInstance starts from the environment again.
    static void destroyInstance();

    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    // The search paths as absolute directories ending in '/', in order (without the root).
    std::vector<std::string> getSearchPaths() const;
    void setResourceRoot(const std::string& path);
    std::string getResourceRoot() const;
    // Build-generated placeholder art, tried after the search paths and before the resource
    // root ($MORA_GENERATED_RES, else the build tree's generated/ folder).
    void setGeneratedRoot(const std::string& path);
    // When on, a name that cannot be found is logged (once per name). Off by default:
    // callers log misses with their own context.
    void setPopupNotify(bool notify);

    // Full path of an existing file, or "" when it cannot be found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    // $MORA_DATA_HOME, else $XDG_DATA_HOME/mora, else ~/.local/share/mora; created on
    // demand; ends with '/'.
    std::string getWritablePath() const;
    bool createDirectories(const std::string& path) const;
    // Recursive; true when nothing is left at path.
    bool removeDirectory(const std::string& path) const;
    // Writes a temporary file beside path and renames it over path.
    bool writeStringToFile(const std::string& text, const std::string& path) const;

private:
    FileUtils();
    std::string resolveDir(const std::string& path) const;

    mutable std::mutex mutex_;
    std::string resourceRoot_;
    std::string generatedRoot_;
    std::vector<std::string> searchPaths_;
    bool popupNotify_ = false;
};

}  // namespace engine
