#pragma once
// Glyph pictures for text that the client draws from images: bitmap fonts (.png with its
// .fnt glyph file) and fixed-cell character maps for atlas labels.
#include <string>

#include "BoxPainter.h"

namespace assetgen {

class GlyphSheet {
public:
    // Writes <base>.png and <base>.fnt with the given characters at the given pixel size.
    static bool writeBitmapFont(BoxPainter& painter, const std::string& base, int size,
                                const std::string& chars);
    // One cell per character from first to last, left to right.
    static bool writeCharMap(BoxPainter& painter, const std::string& path, int cellWidth,
                             int cellHeight, char first, char last);
};

}  // namespace assetgen
