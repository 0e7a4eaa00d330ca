#pragma once
// A bitmap font from an AngelCode text .fnt file: glyph rectangles on page images that sit
// beside the .fnt file. Parsed fonts are cached by file name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BMFont : public Ref {
public:
    // Null when the file is missing or not a glyph file (logged once, naming the file).
    static RefPtr<BMFont> load(const std::string& fntFile);
    // Parses the text of a .fnt file; pages are resolved against the directory of fntFile.
    static RefPtr<BMFont> parse(std::string_view text, const std::string& fntFile,
                                std::string* error);
    static void clearCache();

    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    // Texture names of the pages ("ui/other/level_label_gold.png").
    const std::vector<std::string>& getPages() const { return pages_; }
    const BMFontGlyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;

private:
    BMFont() = default;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pages_;
    std::map<uint32_t, BMFontGlyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning_;
};

// Decodes the next UTF-8 character at text[i] and advances i (invalid bytes read as U+FFFD).
uint32_t nextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
