#pragma once
// Lays out and rasterizes system-font text. Rendered blocks are cached by everything that
// changes their pixels (text, font, size, colour, box, alignment, outline), so equal labels
// share one texture and a label that is drawn again is not rasterized again.
// Rich text builds on measure() and renderRun(): measure each run, wrap, render each run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontName;
    float fontSize = 20;
    Color4B color{255, 255, 255, 255};
    // Fixed box: width > 0 wraps the text at that width, height > 0 fixes the height.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    int outlineSize = 0;
    Color4B outlineColor{0, 0, 0, 255};
};

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int lineHeight = 0;
    Size size;  // the box: dimensions where given, else what the text needs
};

class TextRenderer {
public:
    // Natural size of one run of text (no wrapping): its width and the font's line height.
    static Size measure(const std::string& utf8, const std::string& fontName, float fontSize);
    static float lineHeight(const std::string& fontName, float fontSize);
    static TextLayout layout(const std::string& utf8, const TextStyle& style);
    // The whole block as a texture of layout().size; null for empty text.
    static RefPtr<Texture> render(const std::string& utf8, const TextStyle& style);
    // One run on one line, in its colour.
    static RefPtr<Texture> renderRun(const std::string& utf8, const std::string& fontName,
                                     float fontSize, Color4B color);
    // Lines rasterized since start (cache misses show up here).
    static uint64_t linesRendered();
    static void clearCache();
};

}  // namespace engine
