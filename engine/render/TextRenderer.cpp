/*
 * Turns a string and a style into a texture by way of a line layout. layout splits the text at
 * newlines, wraps each paragraph when the box has a width, and measures the lines; render places
 * those lines in an image, outline first and fill on top, and caches the texture under a key built
 * from text and style. The cache holds weak pointers, so a texture lives only as long as someone
 * else keeps it.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/platform/FontRasterizer.h"

namespace engine {

namespace {

constexpr int kMaxTextPixels = 8192;

// Rounds to whole pixels and never goes below 1: 20.4 gives 20 and 0 gives 1. Measuring and
// rendering both pass through here, so their sizes agree.
int pixelSize(float fontSize) {
    return std::max(1, int(std::lround(fontSize)));
}

std::unordered_map<std::string, WeakPtr<Texture>>& cache() {
    static std::unordered_map<std::string, WeakPtr<Texture>> c;
    return c;
}

// Any TextStyle field that changes the pixels has to be part of the key, or render would return a
// texture made for another style.
std::string cacheKey(const std::string& text, const TextStyle& s) {
    std::string k = text;
    k += '\x1f';
    k += s.fontName;
    char buf[160];
    std::snprintf(buf, sizeof buf, "|%g|%u,%u,%u,%u|%g,%g|%d%d|%d|%u,%u,%u,%u", s.fontSize,
                  s.color.r, s.color.g, s.color.b, s.color.a, s.dimensions.width,
                  s.dimensions.height, int(s.hAlign), int(s.vAlign), s.outlineSize,
                  s.outlineColor.r, s.outlineColor.g, s.outlineColor.b, s.outlineColor.a);
    k += buf;
    return k;
}

// Bytes of multi-byte UTF-8 characters are not word bytes, which is what lets wrapParagraph break
// between Chinese characters.
bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '\'' || c == '-';
}

void trimSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Splits one paragraph into lines at most maxWidth wide: Latin words stay whole where a
// space allows it, Chinese text breaks between any two characters. Each line looks only at
// the text it takes, so a long paragraph costs its length at any width.
void wrapParagraph(std::string_view para, const std::string& font, int size, int maxWidth,
                   std::vector<std::string>& out) {
    FontRasterizer& fr = FontRasterizer::instance();
    size_t pos = 0;
    while (pos < para.size()) {
        std::string_view rest = para.substr(pos);
        size_t n = fr.fit(rest, font, size, maxWidth);
        if (n >= rest.size()) {
            out.emplace_back(rest);
            return;
        }
        size_t cut = n;
        // A break inside a word moves back to the last space. In "hello world" with 8 bytes
        // fitting, the break falls between 'o' and 'r', so cut becomes 5 and the lines are "hello"
        // and "world". A word with no space before it is split where the width ends.
        if (isWordByte(rest[n]) && isWordByte(rest[n - 1])) {
            size_t space = rest.rfind(' ', n - 1);
            if (space != std::string_view::npos && space > 0) cut = space;
        }
        std::string line(rest.substr(0, cut));
        trimSpaces(line);
        out.push_back(std::move(line));
        // Spaces at the break are dropped, so the next line does not start with one and trailing
        // spaces alone add no blank line.
        size_t next = cut;
        while (next < rest.size() && rest[next] == ' ') ++next;
        pos += next;
    }
}

}  // namespace

Size TextRenderer::measure(const std::string& utf8, const std::string& fontName, float fontSize) {
    FontRasterizer& fr = FontRasterizer::instance();
    int size = pixelSize(fontSize);
    return Size(float(fr.measure(utf8, fontName, size)),
                float(fr.metrics(fontName, size).lineHeight));
}

float TextRenderer::lineHeight(const std::string& fontName, float fontSize) {
    return float(FontRasterizer::instance().metrics(fontName, pixelSize(fontSize)).lineHeight);
}

TextLayout TextRenderer::layout(const std::string& utf8, const TextStyle& style) {
    FontRasterizer& fr = FontRasterizer::instance();
    int size = pixelSize(style.fontSize);
    int outline = std::max(style.outlineSize, 0);
    TextLayout out;
    out.lineHeight = fr.metrics(style.fontName, size).lineHeight;
    // The outline takes room on both sides: a width of 100 with an outline of 2 wraps at 96.
    int wrapWidth = style.dimensions.width > 0 ? int(style.dimensions.width) - 2 * outline : 0;
    if (!utf8.empty()) {
        size_t start = 0;
        // With <=, a text ending in a newline gets a last empty line: "a\n" gives "a" and "".
        while (start <= utf8.size()) {
            size_t nl = utf8.find('\n', start);
            std::string para =
                utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!para.empty() && para.back() == '\r') para.pop_back();
            if (wrapWidth > 0 && !para.empty())
                wrapParagraph(para, style.fontName, size, wrapWidth, out.lines);
            else
                out.lines.push_back(para);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int maxWidth = 0;
    for (const std::string& l : out.lines) {
        out.widths.push_back(fr.measure(l, style.fontName, size));
        maxWidth = std::max(maxWidth, out.widths.back());
    }
    float naturalW = out.lines.empty() ? 0.f : float(maxWidth + 2 * outline);
    // The outline is added once around the block, not per line: 3 lines of 24 with an outline of 2
    // need 76.
    float naturalH =
        out.lines.empty() ? 0.f : float(int(out.lines.size()) * out.lineHeight + 2 * outline);
    out.size.width = style.dimensions.width > 0 ? style.dimensions.width : naturalW;
    out.size.height = style.dimensions.height > 0 ? style.dimensions.height : naturalH;
    return out;
}

RefPtr<Texture> TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) return nullptr;
    std::string key = cacheKey(utf8, style);
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) {
        if (Texture* t = it->second.get()) return RefPtr<Texture>(t);
        c.erase(it);
    }
    TextLayout lay = layout(utf8, style);
    int w = std::min(int(std::ceil(lay.size.width)), kMaxTextPixels);
    int h = std::min(int(std::ceil(lay.size.height)), kMaxTextPixels);
    if (w <= 0 || h <= 0) return nullptr;
    FontRasterizer& fr = FontRasterizer::instance();
    int size = pixelSize(style.fontSize);
    int outline = std::max(style.outlineSize, 0);
    Image img(w, h);
    // The text's own height, which can differ from h in a fixed box. Text taller than the box gets
    // a negative y when centred or at the bottom: with h 40 and block 76, centring starts at -18.
    int block = int(lay.lines.size()) * lay.lineHeight + 2 * outline;
    int y = style.vAlign == TextVAlignment::TOP      ? 0
            : style.vAlign == TextVAlignment::CENTER ? (h - block) / 2
                                                     : h - block;
    for (size_t i = 0; i < lay.lines.size(); ++i, y += lay.lineHeight) {
        if (lay.lines[i].empty() || y >= h) continue;
        int lineW = lay.widths[i] + 2 * outline;
        int x = style.hAlign == TextHAlignment::LEFT     ? 0
                : style.hAlign == TextHAlignment::CENTER ? (w - lineW) / 2
                                                         : w - lineW;
        if (outline > 0) {
            if (auto o = fr.renderLine(lay.lines[i], style.fontName, size, outline))
                img.blendCoverage(*o, x, y, style.outlineColor);
        }
        if (auto fill = fr.renderLine(lay.lines[i], style.fontName, size))
            img.blendCoverage(*fill, x + outline, y + outline, style.color);
    }
    RefPtr<Texture> t = Texture::create(std::move(img));
    // Purges only expired entries, so the map can stay above 4096 while that many textures are
    // alive.
    if (c.size() > 4096)
        std::erase_if(c, [](const auto& kv) { return kv.second.get() == nullptr; });
    c[key] = t.get();
    return t;
}

RefPtr<Texture> TextRenderer::renderRun(const std::string& utf8, const std::string& fontName,
                                        float fontSize, Color4B color) {
    TextStyle s;
    s.fontName = fontName;
    s.fontSize = fontSize;
    s.color = color;
    return render(utf8, s);
}

uint64_t TextRenderer::linesRendered() {
    return FontRasterizer::instance().linesRendered();
}

// Textures in use survive, but the next render of the same text makes a second one.
void TextRenderer::clearCache() {
    cache().clear();
}

}  // namespace engine
