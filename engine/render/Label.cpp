/*
 * Keeps a text node's measured size current while putting off the costly rasterizing until draw().
 * Setters that can change the measurements go through relayout(), which measures at once and marks
 * the texture stale; the others only mark it stale. draw() then renders at most once for any
 * number of changes since the last frame.
 */
#include "engine/render/Label.h"

#include "engine/render/Renderer.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Label> Label::create() {
    RefPtr<Label> l(new Label());
    // Even an empty label is measured, so its size and line height are set before the first draw.
    l->relayout();
    return l;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font,
                                          float fontSize, Size dimensions, TextHAlignment hAlign,
                                          TextVAlignment vAlign) {
    RefPtr<Label> l(new Label());
    l->text_ = text;
    l->style_.fontName = font;
    l->style_.fontSize = fontSize;
    l->style_.dimensions = dimensions;
    l->style_.hAlign = hAlign;
    l->style_.vAlign = vAlign;
    l->relayout();
    return l;
}

// Must run after each change to text_ or to a style field that affects measuring, or the node
// keeps its old content size.
void Label::relayout() {
    TextLayout lay = TextRenderer::layout(text_, style_);
    lines_ = int(lay.lines.size());
    lineHeight_ = float(lay.lineHeight);
    dirty_ = true;
    setContentSize(lay.size);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    if (font == style_.fontName) return;
    style_.fontName = font;
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    relayout();
}

void Label::setTextColor(Color4B color) {
    if (color == style_.color) return;
    style_.color = color;
    // Colour does not affect the measured size, so a new rasterization is enough.
    dirty_ = true;
}

void Label::setDimensions(float width, float height) {
    if (Size(width, height) == style_.dimensions) return;
    style_.dimensions = Size(width, height);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == style_.hAlign) return;
    style_.hAlign = a;
    // Alignment moves lines inside the box without resizing it, so nothing is measured again.
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == style_.vAlign) return;
    style_.vAlign = a;
    dirty_ = true;
}

void Label::enableOutline(Color4B color, int size) {
    if (style_.outlineColor == color && style_.outlineSize == size) return;
    style_.outlineColor = color;
    style_.outlineSize = size;
    relayout();
}

void Label::disableOutline() {
    // Size 0 means no outline; the colour is kept.
    enableOutline(style_.outlineColor, 0);
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (dirty_) {
        texture_ = TextRenderer::render(text_, style_);
        dirty_ = false;
    }
    // Rendering may yield no texture; dirty_ is already cleared, so it is not tried again until a
    // setter marks a change.
    if (!texture_) return;
    Color3B c = getDisplayedColor();
    Color4B tint(c, getDisplayedOpacity());
    Size s = texture_->getContentSize();
    renderer.drawTexture(*texture_, Rect(0, 0, s.width, s.height), false,
                         Rect(0, 0, s.width, s.height), world, tint);
}

}  // namespace engine
