/*
 * Lays out text runs of different fonts and colours in lines and draws them. Changing an element
 * or a layout setting starts a new layout, which cuts the runs into segments, each with its
 * element's index, a box and a texture made at the first draw. Every layout runs once without a
 * width limit for the natural size, and a second time if the box has a fixed width. Drawing and
 * hit tests both work on the segments.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/FontRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

int pixelSize(float fontSize) {
    return std::max(1, int(std::lround(fontSize)));
}

// Bytes of multi-byte characters are not word bytes, so a line may break next to them.
bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '\'' || c == '-';
}

// The outline adds its width on both sides. Empty text has no width at all, outline or not.
float runWidth(std::string_view text, const RichElement& e) {
    if (text.empty()) return 0;
    return TextRenderer::measure(std::string(text), e.fontName, e.fontSize).width +
           2.f * std::max(0, e.outlineSize);
}

// Length in bytes of the first UTF-8 character, read from its lead byte: 0xE4 shifted right by 4
// is 14, so 3 bytes. A stray byte counts as 1, and a truncated character ends with the text. The
// text must not be empty.
size_t firstCharLength(std::string_view text) {
    const unsigned char b = static_cast<unsigned char>(text[0]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    return std::min(len, text.size());
}

// The paragraphs of a run: its text split at "\n", each without a trailing "\r".
std::vector<std::string_view> paragraphsOf(std::string_view text) {
    // The views point into the caller's string, which must outlive them. Empty text gives one
    // empty paragraph, and "a\n" gives "a" and an empty one.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        out.push_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

float runHeight(const RichElement& e) {
    return TextRenderer::lineHeight(e.fontName, e.fontSize) + 2.f * std::max(0, e.outlineSize);
}

}  // namespace

RefPtr<RichText> RichText::create() {
    RefPtr<RichText> r(new RichText());
    r->formatText();
    return r;
}

RichText::RichText() = default;

RichText::~RichText() = default;

void RichText::markDirty() {
    dirty_ = true;
    formatText();
}

void RichText::pushBackElement(const RichElement& element) {
    insertElement(element, elements_.size());
}

void RichText::insertElement(const RichElement& element, size_t index) {
    index = std::min(index, elements_.size());
    elements_.insert(elements_.begin() + static_cast<long>(index), element);
    // Each paragraph is measured once, when its run comes; every later layout reuses it.
    std::vector<float> widths;
    for (std::string_view para : paragraphsOf(element.text))
        widths.push_back(runWidth(para, element));
    // Runs parallel to elements_, with one width per paragraph; layoutRuns() finds them by the
    // same two indices, so both vectors must change together.
    naturalWidths_.insert(naturalWidths_.begin() + static_cast<long>(index), std::move(widths));
    markDirty();
}

void RichText::removeElement(size_t index) {
    if (index >= elements_.size()) return;
    elements_.erase(elements_.begin() + static_cast<long>(index));
    naturalWidths_.erase(naturalWidths_.begin() + static_cast<long>(index));
    markDirty();
}

void RichText::removeAllElements() {
    elements_.clear();
    naturalWidths_.clear();
    markDirty();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    adapt_ = ignore;
    markDirty();
}

void RichText::setContentSize(Size size) {
    // Remembered even while the size follows the text, and used once that is switched off.
    fixedSize_ = size;
    if (adapt_) return;
    markDirty();
}

void RichText::setVerticalSpace(float space) {
    verticalSpace_ = space;
    markDirty();
}

void RichText::formatText() {
    if (!dirty_) return;
    // Cleared before the work, so that a call arriving during the layout returns at once.
    dirty_ = false;
    layoutRuns(std::numeric_limits<float>::infinity());
    // The one-line measure is what callers size their boxes by.
    float width = 0, height = 0;
    for (const Segment& s : segments_) width = std::max(width, s.box.maxX());
    // The tallest single run, not the sum of the lines, even if the text contains line breaks.
    for (const RichElement& e : elements_) height = std::max(height, runHeight(e));
    natural_ = Size(width, height);
    Size size;
    if (adapt_) {
        size.width = width;
        for (const Segment& s : segments_) size.height = std::max(size.height, -s.box.minY());
    } else {
        // Replaces the segments of the first pass, so the natural size has to be taken before
        // this.
        layoutRuns(std::max(fixedSize_.width, 1.f));
        size = fixedSize_;
    }
    // Lines were laid downwards from y = 0; move them under the top of the box.
    for (Segment& s : segments_) s.box.origin.y += size.height;
    // The base is called directly, because the override would store this as the fixed size and
    // could start another layout.
    Widget::setContentSize(size);
}

// Lays the runs out in lines no wider than maxWidth, with the top of the first line at
// y = 0 and lines going down (negative y). Latin words are kept whole where a space allows
// it; Chinese text breaks between any two characters. Each line looks only at the text it
// takes (and a character more), so a long text costs its length at any width.
void RichText::layoutRuns(float maxWidth) {
    segments_.clear();
    lines_ = 0;
    FontRasterizer& fr = FontRasterizer::instance();
    struct Pending {
        Segment seg;
        float height;
    };
    std::vector<Pending> line;
    float x = 0, top = 0;
    float lastHeight = elements_.empty() ? 0 : runHeight(elements_.front());
    auto endLine = [&]() {
        float h = 0;
        for (const Pending& p : line) h = std::max(h, p.height);
        // A blank line takes the height of the run it belongs to, so "a\n\nb" keeps its gap.
        if (line.empty()) h = lastHeight;
        if (lines_ > 0) top -= verticalSpace_;
        // Runs of one line share its bottom.
        for (Pending& p : line) {
            p.seg.box.origin = Vec2(p.seg.box.origin.x, top - h);
            segments_.push_back(std::move(p.seg));
        }
        line.clear();
        top -= h;
        x = 0;
        ++lines_;
    };
    auto add = [&](size_t idx, std::string_view text, float w, float h) {
        Segment s;
        s.element = idx;
        s.text = std::string(text);
        // y is only a placeholder; endLine() sets it once the tallest run of the line is known.
        s.box = Rect(x, 0, w, h);
        line.push_back({std::move(s), h});
        x += w;
    };
    const bool unbounded = std::isinf(maxWidth);

    for (size_t idx = 0; idx < elements_.size(); ++idx) {
        const RichElement& e = elements_[idx];
        float h = runHeight(e);
        lastHeight = h;
        int outline = std::max(0, e.outlineSize);
        const int px = pixelSize(e.fontSize);
        const std::vector<std::string_view> paragraphs = paragraphsOf(e.text);
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            if (p > 0) endLine();
            std::string_view para = paragraphs[p];
            if (unbounded) {
                // Uses the widths measured on insertion, so this pass measures no text.
                if (!para.empty()) add(idx, para, naturalWidths_[idx][p], h);
                continue;
            }
            size_t pos = 0;
            while (pos < para.size()) {
                std::string_view rest = para.substr(pos);
                float room = maxWidth - x;
                // Both outline edges come off the room, because fit() is given only the font and
                // its size.
                int fitWidth = int(std::floor(room)) - 2 * outline;
                size_t n = fr.fit(rest, e.fontName, px, std::max(fitWidth, 0));
                if (n >= rest.size() && (x == 0 || fitWidth > 0)) {
                    add(idx, rest, runWidth(rest, e), h);
                    break;
                }
                size_t first = firstCharLength(rest);
                // Not even one character fits behind what is already on the line, so the same text
                // is tried on a new one. At x = 0 this is skipped: an overwide character is placed
                // anyway, or the loop would not end.
                if (x > 0 && (fitWidth <= 0 || runWidth(rest.substr(0, first), e) > room)) {
                    endLine();
                    continue;
                }
                // The code below counts on fit() returning at least one byte; it reads rest[cut -
                // 1] and advances by the cut.
                size_t cut = std::min(n, rest.size());
                if (cut < rest.size() && isWordByte(rest[cut]) && isWordByte(rest[cut - 1])) {
                    // With room for 8 bytes of "hello world" the cut falls inside "world" and
                    // moves back to the space at 5. "hello" stays, the space is skipped and the
                    // next line starts at byte 6. A word without a space before it is split only
                    // if it already starts a line.
                    size_t space = rest.rfind(' ', cut - 1);
                    if (space != std::string_view::npos && space > 0) {
                        cut = space;
                    } else if (x > 0) {
                        // The word may fit whole on a line of its own.
                        endLine();
                        continue;
                    }
                }
                std::string_view piece = rest.substr(0, cut);
                while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
                if (!piece.empty()) add(idx, piece, runWidth(piece, e), h);
                endLine();
                // Spaces at the break belong to neither line: the piece lost its trailing ones,
                // and the next line starts after them.
                size_t next = cut;
                while (next < rest.size() && rest[next] == ' ') ++next;
                pos += next;
            }
        }
    }
    // Closes the last line. A lone empty run still counts as one line, no elements as none, and a
    // newline at the very end adds no further line.
    if (!line.empty() || lines_ == 0) {
        if (!elements_.empty()) endLine();
    }
}

Size RichText::getNaturalSize() {
    formatText();
    return natural_;
}

float RichText::getLineHeight() {
    formatText();
    return natural_.height;
}

size_t RichText::getLineCount() {
    formatText();
    return lines_;
}

std::optional<size_t> RichText::elementAt(Vec2 worldPoint) {
    formatText();
    Vec2 p = convertToNodeSpace(worldPoint);
    for (const Segment& s : segments_)
        if (s.box.contains(p)) return s.element;
    return std::nullopt;
}

void RichText::setElementTouchedCallback(ElementCallback callback) {
    elementCallback_ = std::move(callback);
    // Clearing the callback leaves touch switched on.
    if (elementCallback_) setTouchEnabled(true);
}

void RichText::onClicked() {
    if (!elementCallback_) return;
    std::optional<size_t> idx = elementAt(getTouchEndPosition());
    if (!idx) return;
    // A copy, so that the callback can replace or clear itself while it runs.
    ElementCallback cb = elementCallback_;
    cb(this, *idx, elements_[*idx].tag);
}

void RichText::draw(Renderer& renderer, const AffineTransform& world) {
    formatText();
    uint8_t opacity = getDisplayedOpacity();
    Color3B tint = getDisplayedColor();
    for (Segment& s : segments_) {
        const RichElement& e = elements_[s.element];
        // The two opacities multiply: 128 and 128 give 64.
        uint8_t a = static_cast<uint8_t>(e.opacity * opacity / 255);
        if (a == 0) continue;
        // Rendered when first visible and kept with the segment until the next layout discards it.
        // The element's colour goes into the texture, while tint and opacity are applied on
        // drawing, so fading needs no new texture.
        if (!s.texture) {
            TextStyle style;
            style.fontName = e.fontName;
            style.fontSize = e.fontSize;
            style.color = Color4B(e.color, 255);
            style.outlineSize = std::max(0, e.outlineSize);
            style.outlineColor = e.outlineColor;
            s.texture = TextRenderer::render(s.text, style);
        }
        if (s.texture) {
            Size t = s.texture->getContentSize();
            renderer.drawTexture(*s.texture, Rect(0, 0, t.width, t.height), false,
                                 Rect(s.box.minX(), s.box.maxY() - t.height, t.width, t.height),
                                 world, Color4B(tint, a));
        }
        if (e.underline) {
            // One fourteenth of the font size and at least 1: size 28 gives 2.
            float thick = std::max(1.f, std::round(e.fontSize / 14));
            // No texture carries the element's colour here, so it is multiplied with the tint by
            // hand to match the text.
            Color4B c(Color3B(e.color.r * tint.r / 255, e.color.g * tint.g / 255,
                              e.color.b * tint.b / 255),
                      a);
            renderer.fillRect(Rect(s.box.minX(), s.box.minY() + 1, s.box.size.width, thick), world,
                              c);
        }
    }
}

}  // namespace engine::ui
