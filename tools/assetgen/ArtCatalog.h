#pragma once
// The art sources: tables of instances under the art folder, each row naming what it draws
// and the parameters its template gets. A table in art/<atlas>/ draws frames of that atlas
// (art/ui/main/main/ for ui/main/main.frames); a table in art/files/ draws the pictures,
// character maps and fonts that assets.list names, by their path.
//
// Table lines:
//   @template <path under art/>    the template of the rows below (default: <table>.svg)
//   @set key=value ...              parameters every later row starts with
//   <name> key=value key="a value" ...
// A name with "%02d" (or "%d", numbered without the zero) is an animation: frames=<count> and
// mode=loop or mode=once expand it to one frame per number, each with i (1..n), n and t (a loop
// runs t over [0, 1), so its last frame leads back into the first; a one-shot runs t over [0, 1]
// and ends on t = 1).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SvgTemplate.h"

namespace assetgen {

struct ArtInstance {
    std::string target;                  // frame name or asset path
    std::filesystem::path templateFile;  // under the art folder
    SvgTemplate::Values params;
    std::string origin;  // table and line, for messages
};

class ArtCatalog {
public:
    // Every table under root; malformed lines and names drawn twice go to *errors.
    static ArtCatalog load(const std::filesystem::path& root, std::vector<std::string>* errors);

    const std::filesystem::path& root() const { return root_; }
    const ArtInstance* frame(const std::string& atlas, const std::string& name) const;
    const ArtInstance* file(const std::string& path) const;
    const std::map<std::string, std::map<std::string, ArtInstance>>& atlases() const {
        return atlases_;
    }
    const std::map<std::string, ArtInstance>& files() const { return files_; }

private:
    void readTable(const std::filesystem::path& table, std::vector<std::string>* errors);

    std::filesystem::path root_;
    std::map<std::string, std::map<std::string, ArtInstance>> atlases_;
    std::map<std::string, ArtInstance> files_;
};

}  // namespace assetgen
