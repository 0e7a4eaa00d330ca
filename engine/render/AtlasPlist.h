#pragma once
// Reads the frame list of a texture atlas: an Apple property list (XML) with a "frames"
// dictionary, in the layouts that atlas packers write (formats 0 to 3).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

struct AtlasFrameDef {
    std::string name;
    Rect rect;  // pixels in the atlas, origin top left, unrotated size
    bool rotated = false;
    Vec2 offset;        // centre of the trimmed rect relative to the untrimmed centre, y up
    Size originalSize;  // untrimmed size
    float scale = 1;    // picture pixels per stored pixel ("scale", 2 for a frame stored at half)
};

struct AtlasPlist {
    int format = 0;
    std::string textureFileName;  // from the metadata, may be empty
    std::vector<AtlasFrameDef> frames;
    // Extra names for frames (format 3 aliases): alias, frame name.
    std::vector<std::pair<std::string, std::string>> aliases;
    // Frames that were skipped, one line each (bad numbers, unknown layout).
    std::vector<std::string> warnings;
};

// Nothing when the text is not a frame list at all; error says why.
std::optional<AtlasPlist> parseAtlasPlist(std::string_view xml, std::string* error);

}  // namespace engine
