/*
 * Lays out a string as textured rectangles, using the metrics of a bitmap font. setFntFile() loads
 * the font and its page textures, relayout() turns the text into quads and a content size, and
 * draw() only submits those quads. When the font or one of its pages is unavailable, font_ is null
 * and the same methods measure and draw with the system font.
 */
#include "engine/render/LabelBMFont.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr float kFallbackSize = 20;
}

LabelBMFont::LabelBMFont() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                        TextHAlignment alignment) {
    RefPtr<LabelBMFont> l(new LabelBMFont());
    l->text_ = text;
    l->alignment_ = alignment;
    // Comes last because it runs relayout(), which reads the text and the alignment.
    l->setFntFile(fntFile);
    return l;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    // There is no early return for an equal name, so setting the same file again asks for the font
    // and its pages anew.
    fntFile_ = fntFile;
    font_ = BMFont::load(fntFile);
    pages_.clear();
    if (font_) {
        for (const std::string& page : font_->getPages()) {
            Texture* t = TextureCache::getInstance()->addImage(page);
            if (!t) {
                logOnce("fnt-page:" + fntFile, "bitmap font: '%s' cannot load its page '%s'",
                        fntFile.c_str(), page.c_str());
                // One missing page rejects the whole font. The quads index pages_ by page number,
                // so it has to be complete and in the font's order.
                font_ = nullptr;
                pages_.clear();
                break;
            }
            pages_.emplace_back(t);
        }
    }
    relayout();
}

void LabelBMFont::setAlignment(TextHAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    relayout();
}

void LabelBMFont::relayout() {
    quads_.clear();
    fallback_ = nullptr;
    if (!font_) {
        TextStyle style;
        style.fontSize = kFallbackSize;
        style.hAlign = alignment_;
        setContentSize(TextRenderer::layout(text_, style).size);
        return;
    }
    // Glyph positions per line first, then lines are aligned to the widest.
    std::vector<std::vector<Quad>> lines(1);
    // Runs parallel to lines: one width for each line, including empty ones.
    std::vector<float> widths(1, 0.f);
    float pen = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text_.size();) {
        uint32_t cp = nextCodepoint(text_, i);
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            pen = 0;
            // Kerning must not reach across a line break; 0 stands for no previous glyph.
            prev = 0;
            continue;
        }
        const BMFontGlyph* g = font_->glyph(cp);
        if (!g) {
            logOnce("fnt-glyph:" + fntFile_ + ":" + std::to_string(cp),
                    "bitmap font: '%s' has no glyph for U+%04X", fntFile_.c_str(), unsigned(cp));
            // A character without a glyph takes no width, and prev is kept, so its neighbours are
            // kerned as if they were adjacent.
            continue;
        }
        if (prev) pen += float(font_->kerning(prev, cp));
        lines.back().push_back(
            {g->page, Rect(float(g->x), float(g->y), float(g->width), float(g->height)),
             Rect(pen + float(g->xOffset), float(g->yOffset), float(g->width), float(g->height))});
        pen += float(g->xAdvance);
        // Takes the maximum because negative kerning or a negative advance can move the pen back.
        widths.back() = std::max(widths.back(), pen);
        prev = cp;
    }
    float lineH = float(font_->getLineHeight());
    float width = *std::max_element(widths.begin(), widths.end());
    // Empty text still has one entry in lines, so its height is forced to 0.
    float height = text_.empty() ? 0 : lineH * float(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        float shift = alignment_ == TextHAlignment::LEFT     ? 0
                      : alignment_ == TextHAlignment::CENTER ? (width - widths[l]) / 2
                                                             : width - widths[l];
        float top = height - lineH * float(l);  // y up; glyph offsets count down from the top
        // Works on a copy, turning the downward offset into a y-up origin. With two lines of
        // height 20, the second has top 20; a glyph with yOffset 4 and height 12 lands at 20 - 4 -
        // 12 = 4.
        for (Quad q : lines[l]) {
            q.dest.origin.x += shift;
            q.dest.origin.y = top - q.dest.origin.y - q.dest.size.height;
            quads_.push_back(q);
        }
    }
    setContentSize(Size(width, height));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    if (!font_) {
        if (!fallback_ && !text_.empty()) {
            TextStyle style;
            style.fontSize = kFallbackSize;
            style.hAlign = alignment_;
            fallback_ = TextRenderer::render(text_, style);
        }
        if (!fallback_) return;
        Size s = fallback_->getContentSize();
        renderer.drawTexture(*fallback_, Rect(0, 0, s.width, s.height), false,
                             Rect(0, 0, s.width, s.height), world, tint);
        return;
    }
    for (const Quad& q : quads_) {
        // Glyphs without pixels, such as a typical space, have already advanced the pen in
        // relayout() and need no draw call.
        if (q.dest.size.width <= 0 || q.dest.size.height <= 0) continue;
        renderer.drawTexture(*pages_[size_t(q.page)], q.region, false, q.dest, world, tint);
    }
}

}  // namespace engine
