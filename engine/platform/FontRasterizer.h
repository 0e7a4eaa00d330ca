#pragma once
// System-font text through SDL_ttf. Every family name the client uses ("Helvetica", "Arial",
// "" and the like) maps to the system's CJK font found through fontconfig; a name ending in
// .ttf/.ttc/.otf that the search path finds is used as that file. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontRasterizer {
public:
    static FontRasterizer& instance();
    // Closes every open font (tests, shutdown).
    void closeFonts();

    struct Metrics {
        int ascent = 0;
        int descent = 0;
        int lineHeight = 0;
    };
    // Zero metrics when no font can be opened (logged once).
    Metrics metrics(const std::string& fontName, int size);
    // Width in pixels of one line of text.
    int measure(const std::string& utf8, const std::string& fontName, int size);
    // Bytes of the longest prefix (whole characters, at least one) whose glyph advances add up
    // to at most maxWidth. It looks at the characters it takes and one more, never at the rest
    // of the text, so wrapping a text costs as much as its length at any width.
    size_t fit(std::string_view utf8, const std::string& fontName, int size, int maxWidth);
    // One line as white coverage; with outline > 0, the outline glyphs of that thickness.
    std::optional<Image> renderLine(const std::string& utf8, const std::string& fontName, int size,
                                    int outline = 0);
    // Lines rasterized so far (tests check that cached text is not drawn again).
    uint64_t linesRendered() const { return linesRendered_; }
    // Characters measured so far, by measure() and fit() (tests check that layout stays
    // linear in the text's length).
    uint64_t glyphsMeasured() const { return glyphsMeasured_; }

    std::string fontFileFor(const std::string& fontName);

private:
    FontRasterizer() = default;
    ~FontRasterizer();
    TTF_Font* font(const std::string& fontName, int size, int outline);
    std::string systemFont();
    int advance(TTF_Font* font, uint32_t codepoint);

    // Whole font files, kept for as long as the faces opened from them.
    const std::vector<unsigned char>* fileBytes(const std::string& file);
    std::map<std::string, std::vector<unsigned char>> fileBytes_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::optional<std::pair<std::string, int>> system_;  // file, face index
    std::unordered_map<TTF_Font*, std::unordered_map<uint32_t, int>> advances_;
    uint64_t linesRendered_ = 0;
    uint64_t glyphsMeasured_ = 0;
    bool ttfReady_ = false;
};

}  // namespace engine
