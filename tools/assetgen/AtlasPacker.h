#pragma once
// Places frames on a skyline in one atlas image and writes the frame list (plist, format 2).
#include <string>
#include <vector>

namespace assetgen {

// width x height is what the atlas stores; a frame trimmed of its transparent border also
// keeps where that part sat (trimX, trimY from the top left) in its full picture. A frame
// stored downscaled covers `scale` x `scale` pixels of its picture with each stored one;
// trimX, trimY and the source size count in the picture's pixels.
struct PackedFrame {
    std::string name;
    int width = 0, height = 0;
    int x = 0, y = 0;
    int trimX = 0, trimY = 0;
    int sourceWidth = 0, sourceHeight = 0;  // 0: untrimmed, the stored size
    int scale = 1;

    int partWidth() const { return width * scale; }
    int partHeight() const { return height * scale; }
    int fullWidth() const { return sourceWidth > 0 ? sourceWidth : partWidth(); }
    int fullHeight() const { return sourceHeight > 0 ? sourceHeight : partHeight(); }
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
