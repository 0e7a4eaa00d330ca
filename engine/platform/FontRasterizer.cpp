/*
 * Measures, wraps and draws single lines of text with faces opened on demand. metrics(),
 * measure(), fit() and renderLine() start from font(), which resolves the name to a file and keeps
 * one face per file, size and outline. The faces read from the buffers held by fileBytes(), so
 * those must outlive them. fit() adds up the advances cached per face instead of measuring whole
 * strings.
 */
#include "engine/platform/FontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Only the characters of `s` are lowered, so the suffix must be given in lower case; "A.TTF" then
// ends with ".ttf".
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    return std::equal(s.end() - long(n), s.end(), suffix,
                      [](char a, char b) { return std::tolower((unsigned char)a) == b; });
}

bool isFontFile(const std::string& name) {
    return endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf");
}

// The character at s[i] and its length in bytes; an ill-formed byte reads as U+FFFD, one
// byte long, as SDL_ttf draws it.
std::pair<uint32_t, size_t> decode(std::string_view s, size_t i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length; a continuation byte in first place gives 0.
    const size_t len = b < 0x80         ? 1
                       : (b >> 5) == 6  ? 2
                       : (b >> 4) == 14 ? 3
                       : (b >> 3) == 30 ? 4
                                        : 0;
    if (len == 1) return {b, 1};
    if (len == 0 || i + len > s.size()) return {0xFFFD, 1};
    // The mask keeps the payload bits of the first byte, four of them for a length of 3. E4 BD A0
    // starts as 4, becomes 0x13D with the second byte and 0x4F60 with the third.
    uint32_t cp = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        // Only one byte is used up, so the next call starts right behind it and a good character
        // there is not swallowed.
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len};
}

// Counts the bytes that are not continuation bytes, so a letter followed by a three-byte character
// counts 2.
uint64_t characters(std::string_view s) {
    uint64_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer* r = new FontRasterizer();  // lives to the end of the process
    return *r;
}

FontRasterizer::~FontRasterizer() {
    closeFonts();
}

void FontRasterizer::closeFonts() {
    for (auto& kv : fonts_)
        if (kv.second) TTF_CloseFont(kv.second);
    fonts_.clear();
    // The advances are keyed by face pointer. They must go with the faces, since a face opened
    // later may get the same address and would inherit the wrong widths.
    advances_.clear();
}

std::string FontRasterizer::systemFont() {
    if (system_) return system_->first;
    // Set before the lookup, so a failed one is remembered as an empty name and fontconfig is not
    // asked again.
    system_ = std::make_pair(std::string(), 0);
    // A configuration of our own, freed after the one lookup.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to the matched pattern and must be copied before that is
            // destroyed. The index picks the face inside a collection file and stays 0 when the
            // pattern has none.
            system_ = std::make_pair(std::string(reinterpret_cast<char*>(file)), index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    if (system_->first.empty()) log("fonts: fontconfig found no font for Chinese text");
    return system_->first;
}

std::string FontRasterizer::fontFileFor(const std::string& fontName) {
    if (isFontFile(fontName)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty()) return path;
    }
    // A font file name that the search path does not find ends up here too, like a family name.
    return systemFont();
}

TTF_Font* FontRasterizer::font(const std::string& fontName, int size, int outline) {
    // Clamped before the key is built, so sizes 0 and 1 share one face.
    size = std::clamp(size, 1, 512);
    outline = std::clamp(outline, 0, 64);
    std::string file = fontFileFor(fontName);
    auto key = std::make_tuple(file, size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfReady_) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            logOnce("ttf-init", "fonts: SDL_ttf cannot start: %s", TTF_GetError());
            // A null entry stops further tries for this key until closeFonts(); another key tries
            // to start SDL_ttf again.
            fonts_[key] = nullptr;
            return nullptr;
        }
        ttfReady_ = true;
    }
    TTF_Font* f = nullptr;
    if (!file.empty()) {
        // The face index from fontconfig only applies to the system font's file; other files open
        // at face 0.
        int index = (system_ && file == system_->first) ? system_->second : 0;
        // The face is read from memory: opened from its file, SDL_ttf seeks and reads the
        // file for every glyph it measures, which made each CJK log line cost a millisecond.
        const std::vector<unsigned char>* bytes = fileBytes(file);
        if (bytes && !bytes->empty()) {
            // SDL reads these bytes in place, without a copy. The 1 in the next call hands the
            // stream to SDL_ttf, which closes it, also when opening fails.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            if (rw) f = TTF_OpenFontIndexRW(rw, 1, size, index);
        }
        if (!f)
            logOnce("font:" + file, "fonts: cannot open '%s': %s", file.c_str(), TTF_GetError());
    } else {
        logOnce("font-none", "fonts: no font available for '%s'", fontName.c_str());
    }
    // The outline is a setting of the face itself, which is why it is part of the key: sharing a
    // face would outline plain text of the same size.
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

const std::vector<unsigned char>* FontRasterizer::fileBytes(const std::string& file) {
    if (auto it = fileBytes_.find(file); it != fileBytes_.end()) return &it->second;
    std::vector<unsigned char> data;
    if (std::ifstream in{file, std::ios::binary}) {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Map entries do not move when others are added, so the returned pointer and the streams
    // reading from it stay valid. A file that cannot be read is kept as an empty buffer and not
    // tried again.
    return &fileBytes_.emplace(file, std::move(data)).first->second;
}

FontRasterizer::Metrics FontRasterizer::metrics(const std::string& fontName, int size) {
    Metrics m;
    if (TTF_Font* f = font(fontName, size, 0)) {
        m.ascent = TTF_FontAscent(f);
        m.descent = TTF_FontDescent(f);
        m.lineHeight = TTF_FontLineSkip(f);
    }
    return m;
}

int FontRasterizer::measure(const std::string& utf8, const std::string& fontName, int size) {
    TTF_Font* f = font(fontName, size, 0);
    if (!f || utf8.empty()) return 0;
    glyphsMeasured_ += characters(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontRasterizer::advance(TTF_Font* f, uint32_t codepoint) {
    auto& known = advances_[f];
    if (auto it = known.find(codepoint); it != known.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A glyph without metrics gets width 0, and that is cached like a real advance.
    if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    known.emplace(codepoint, advance);
    return advance;
}

size_t FontRasterizer::fit(std::string_view utf8, const std::string& fontName, int size,
                           int maxWidth) {
    if (utf8.empty()) return 0;
    TTF_Font* f = font(fontName, size, 0);
    // Without a font the whole text counts as fitting, so a caller that wraps gets one line and
    // finishes.
    if (!f) return utf8.size();
    const bool kerning = TTF_GetFontKerning(f) != 0;
    int width = 0;
    uint32_t previous = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        auto [codepoint, length] = decode(utf8, i);
        ++glyphsMeasured_;
        int step = advance(f, codepoint);
        if (kerning && previous != 0)
            step += TTF_GetFontKerningSizeGlyphs32(f, previous, codepoint);
        // The first character is taken even when it is too wide, so a loop over the rest of the
        // text moves on. With advances of 10, no kerning and maxWidth 25, the third would make 30
        // and the first two are returned.
        if (i > 0 && width + step > std::max(maxWidth, 0)) break;
        width += step;
        previous = codepoint;
        i += length;
    }
    return i;
}

std::optional<Image> FontRasterizer::renderLine(const std::string& utf8,
                                                const std::string& fontName, int size,
                                                int outline) {
    TTF_Font* f = font(fontName, size, outline);
    if (!f || utf8.empty()) return std::nullopt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        logOnce("render:" + utf8.substr(0, 32), "fonts: cannot draw text '%s': %s",
                utf8.substr(0, 32).c_str(), TTF_GetError());
        return std::nullopt;
    }
    ++linesRendered_;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row, because the surface's pitch may include padding while the image's rows
    // are tightly packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&img.pixels[size_t(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace engine
