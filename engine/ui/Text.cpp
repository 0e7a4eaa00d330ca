/*
 * Wraps a label in a widget whose content size follows the measured text. Setters that can change
 * the measure pass the value to the label and then call syncSize, while colour and alignment go to
 * the label alone. The label is drawn by hand with the widget's displayed colour and opacity.
 */
#include "engine/ui/Text.h"

#include "engine/render/TextRenderer.h"

namespace engine::ui {

RefPtr<Text> Text::create() {
    return RefPtr<Text>(new Text());
}

RefPtr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    RefPtr<Text> t(new Text());
    // The font goes straight to the label without a size update; setString, coming last, measures
    // once with everything in place.
    t->label_->setSystemFontName(fontName);
    t->label_->setSystemFontSize(fontSize);
    t->setString(text);
    return t;
}

Text::Text() : label_(Label::createWithSystemFont("", "", 20)) {
    syncSize();
}

Text::~Text() = default;

void Text::syncSize() {
    Widget::setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    syncSize();
}

void Text::setFontSize(float size) {
    label_->setSystemFontSize(size);
    syncSize();
}

void Text::setFontName(const std::string& font) {
    label_->setSystemFontName(font);
    syncSize();
}

void Text::setTextColor(Color4B color) {
    label_->setTextColor(color);
}

void Text::setTextAreaSize(Size size) {
    label_->setDimensions(size.width, size.height);
    syncSize();
}

void Text::setTextHorizontalAlignment(TextHAlignment a) {
    label_->setHorizontalAlignment(a);
}

void Text::setTextVerticalAlignment(TextVAlignment a) {
    label_->setVerticalAlignment(a);
}

void Text::enableOutline(Color4B color, int size) {
    label_->enableOutline(color, size);
    syncSize();
}

void Text::disableOutline() {
    label_->disableOutline();
    syncSize();
}

Size Text::getNaturalSize() const {
    TextStyle style = label_->getStyle();
    // Only this copy of the style loses its text area, so measuring leaves the label's own
    // wrapping as it is.
    style.dimensions = Size();
    return TextRenderer::layout(label_->getString(), style).size;
}

void Text::draw(Renderer& renderer, const AffineTransform& world) {
    label_->setColor(getDisplayedColor());
    label_->setOpacity(getDisplayedOpacity());
    label_->draw(renderer, world);
}

}  // namespace engine::ui
