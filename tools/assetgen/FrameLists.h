#pragma once
// The lists in res/atlas: one .frames file per atlas ("frameName width height" lines, with a
// fourth word "half" for a frame the atlas stores at half its size, and "alias = frameName"
// lines giving a listed frame of the same atlas a second name) and assets.list for the files
// that are not atlases (see its header for the line kinds).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct ListedFrame {
    std::string name;
    int width = 0, height = 0;
    bool half = false;
};

// The atlas stores the frame once and lists it under both names, so the second name costs
// no pixels.
struct FrameAlias {
    std::string name, frame;
};

struct ListedFile {
    std::vector<std::string> words;  // kind, path, then the kind's own fields
    size_t line = 0;
};

class FrameLists {
public:
    // Malformed frame lines go to *errors (with file and line) and are skipped.
    static FrameLists load(const std::filesystem::path& root, std::vector<std::string>* errors);

    // Atlas name ("ui/main/main") to its frames in list order.
    std::map<std::string, std::vector<ListedFrame>> atlases;
    // Atlas name to its aliases in list order; each names a frame of that atlas's own list.
    std::map<std::string, std::vector<FrameAlias>> aliases;
    std::vector<ListedFile> files;
    std::filesystem::path assetsList;

    static std::vector<std::vector<std::string>> readLines(const std::filesystem::path& file,
                                                           std::vector<size_t>* lineNumbers);
    static bool toInt(const std::string& s, int lo, int hi, int* out);
};

}  // namespace assetgen
