#pragma once
// Places frames on a skyline in one atlas image and writes the frame list (plist, format 2).
#include <string>
#include <vector>

namespace assetgen {

struct PackedFrame {
    std::string name;
    int width = 0, height = 0;
    int x = 0, y = 0;
};

class AtlasPacker {
public:
    // Frames keep their order in the list; the atlas is at most maxWidth wide unless one
    // frame is wider, and of the widths up to that the one with the smallest area is taken.
    // Returns the atlas size.
    static void pack(std::vector<PackedFrame>& frames, int maxWidth, int* atlasWidth,
                     int* atlasHeight);
    static std::string plist(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                             int atlasWidth, int atlasHeight);
};

}  // namespace assetgen
