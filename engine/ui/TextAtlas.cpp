/*
 * Shows a string through an atlas label that exists only once setProperty has run. Until then the
 * widget draws nothing and setString merely stores the text. Later strings go to the same label,
 * and the widget takes its size.
 */
#include "engine/ui/TextAtlas.h"

namespace engine::ui {

RefPtr<TextAtlas> TextAtlas::create() {
    return RefPtr<TextAtlas>(new TextAtlas());
}

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile,
                                    int itemWidth, int itemHeight, char startChar) {
    RefPtr<TextAtlas> t(new TextAtlas());
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

TextAtlas::TextAtlas() = default;

TextAtlas::~TextAtlas() = default;

// Builds a new label on each call and replaces the old one, so a pointer from getVirtualRenderer
// must not be kept across it. The text given here also replaces one stored earlier by setString.
void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, char startChar) {
    text_ = text;
    charMap_ = charMapFile;
    label_ = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, startChar);
    Widget::setContentSize(label_->getContentSize());
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    if (!label_) return;
    label_->setString(text);
    Widget::setContentSize(label_->getContentSize());
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& world) {
    if (!label_) return;
    label_->setColor(getDisplayedColor());
    label_->setOpacity(getDisplayedOpacity());
    label_->draw(renderer, world);
}

}  // namespace engine::ui
