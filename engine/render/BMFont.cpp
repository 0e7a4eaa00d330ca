/*
 * Turns the text of a .fnt file into glyph, kerning and page tables that text nodes query while
 * laying out a string. load() looks in a process-wide cache first, then reads the file and hands
 * the text to parse(), which splits each line into a tag and key=value fields and fills a new
 * font. A font is returned only after its page references have been checked, so callers never see
 * a half-built one. nextCodepoint() stands apart from the tables and supplies the codepoints that
 * glyph() and kerning() take as keys.
 */
#include "engine/render/BMFont.h"

#include <charconv>
#include <unordered_map>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The map holds strong references, so a font stays loaded after its last user is gone, until
// clearCache() runs.
std::unordered_map<std::string, RefPtr<BMFont>>& fontCache() {
    static std::unordered_map<std::string, RefPtr<BMFont>> c;
    return c;
}

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(std::string_view line) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t eq = line.find('=', i);
        size_t sp = line.find_first_of(" \t", i);
        // No '=' before the next blank means a bare word; it is skipped and the scan goes on, so
        // one stray token does not spoil the rest of the line.
        if (eq == std::string_view::npos || (sp != std::string_view::npos && sp < eq)) {
            i = sp == std::string_view::npos ? line.size() : sp;
            continue;
        }
        std::string key(line.substr(i, eq - i));
        i = eq + 1;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. Quoting lets a value hold blanks, as
            // in file="my font.png".
            if (close == std::string_view::npos) close = line.size();
            value = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string_view::npos) end = line.size();
            value = std::string(line.substr(i, end - i));
            i = end;
        }
        out[key] = value;
    }
    return out;
}

bool toInt(const std::map<std::string, std::string>& f, const char* key, int* out) {
    auto it = f.find(key);
    if (it == f.end()) return false;
    const std::string& s = it->second;
    // The whole value must be a number: "12px" fails although 12 has by then been written to *out,
    // so false does not mean *out is unchanged.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Requires i < s.size(). It moves i by at least one byte, so a loop over bad input still ends.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char b = s[i++];
    if (b < 0x80) return b;
    int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3,
    // and (3 << 6) | 29 gives U+00E9.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it and a valid character
        // after a truncated one survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

RefPtr<BMFont> BMFont::parse(std::string_view text, const std::string& fntFile,
                             std::string* error) {
    RefPtr<BMFont> font(new BMFont());
    std::string dir;
    // The slash is kept, so "ui/a.fnt" gives "ui/" and a bare file name gives an empty prefix.
    if (size_t slash = fntFile.find_last_of('/'); slash != std::string::npos)
        dir = fntFile.substr(0, slash + 1);
    bool sawCommon = false;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t sp = line.find(' ');
        std::string_view tag = line.substr(0, sp);
        auto f = fields(sp == std::string_view::npos ? std::string_view() : line.substr(sp));
        auto bad = [&](const char* what) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
            return nullptr;
        };
        if (tag == "common") {
            if (!toInt(f, "lineHeight", &font->lineHeight_) || font->lineHeight_ <= 0)
                return bad("bad lineHeight");
            // A missing or malformed base falls back to the line height, which was checked just
            // above.
            if (!toInt(f, "base", &font->base_)) font->base_ = font->lineHeight_;
            sawCommon = true;
        } else if (tag == "page") {
            int id = 0;
            auto file = f.find("file");
            if (!toInt(f, "id", &id) || id < 0 || id > 255 || file == f.end() ||
                file->second.empty())
                return bad("bad page");
            // Pages may come in any order; ids not yet declared stay as empty names, which the
            // check after the loop relies on.
            if (font->pages_.size() <= size_t(id)) font->pages_.resize(size_t(id) + 1);
            font->pages_[size_t(id)] = dir + file->second;
        } else if (tag == "char") {
            int id = 0;
            BMFontGlyph g;
            if (!toInt(f, "id", &id) || !toInt(f, "x", &g.x) || !toInt(f, "y", &g.y) ||
                !toInt(f, "width", &g.width) || !toInt(f, "height", &g.height) ||
                !toInt(f, "xoffset", &g.xOffset) || !toInt(f, "yoffset", &g.yOffset) ||
                !toInt(f, "xadvance", &g.xAdvance))
                return bad("bad char");
            // The page is optional and stays 0 when the field is absent.
            toInt(f, "page", &g.page);
            if (id < 0 || g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.page < 0)
                return bad("negative char field");
            font->glyphs_[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            int a = 0, b = 0, amount = 0;
            // An incomplete kerning line is ignored instead of failing the font, since a missing
            // pair simply reads as 0.
            if (toInt(f, "first", &a) && toInt(f, "second", &b) && toInt(f, "amount", &amount))
                font->kerning_[{uint32_t(a), uint32_t(b)}] = amount;
        }
    }
    if (!sawCommon) {
        if (error) *error = "no \"common\" line";
        return nullptr;
    }
    if (font->pages_.empty()) {
        if (error) *error = "no page";
        return nullptr;
    }
    // Done after the last line because a char may precede its page. It also lets drawing code
    // index the pages by g.page without a range check.
    for (const auto& [id, g] : font->glyphs_) {
        if (size_t(g.page) >= font->pages_.size() || font->pages_[size_t(g.page)].empty()) {
            if (error) *error = "char " + std::to_string(id) + " names a missing page";
            return nullptr;
        }
    }
    return font;
}

RefPtr<BMFont> BMFont::load(const std::string& fntFile) {
    auto& c = fontCache();
    if (auto it = c.find(fntFile); it != c.end()) return it->second;
    std::optional<std::string> text = FileUtils::getInstance()->getStringFromFile(fntFile);
    if (!text) {
        logOnce("fnt:" + fntFile, "bitmap font: '%s' not found", fntFile.c_str());
        return nullptr;
    }
    std::string error;
    RefPtr<BMFont> font = parse(*text, fntFile, &error);
    if (!font) {
        logOnce("fnt:" + fntFile, "bitmap font: cannot read '%s': %s", fntFile.c_str(),
                error.c_str());
        return nullptr;
    }
    // Only successes are stored, so a failed file is read again on the next call.
    c[fntFile] = font;
    return font;
}

void BMFont::clearCache() {
    fontCache().clear();
}

// The pointer leads into the font's own map, so the caller must keep the font alive while using
// it.
const BMFontGlyph* BMFont::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFont::kerning(uint32_t first, uint32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

}  // namespace engine
