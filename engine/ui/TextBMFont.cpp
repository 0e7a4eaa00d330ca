/*
 * Shows a string through a bitmap font label that is built when first needed. Both setters store
 * their value and call rebuild, which creates the label or updates its text, then copies its size
 * to the widget.
 */
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

RefPtr<TextBMFont> TextBMFont::create() {
    return RefPtr<TextBMFont>(new TextBMFont());
}

RefPtr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
    RefPtr<TextBMFont> t(new TextBMFont());
    t->setFntFile(fntFile);
    t->setString(text);
    return t;
}

TextBMFont::TextBMFont() = default;

TextBMFont::~TextBMFont() = default;

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    // The font is given to the label only at creation, so dropping it makes rebuild create one
    // with the new file.
    label_ = nullptr;
    rebuild();
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    rebuild();
}

void TextBMFont::rebuild() {
    if (!label_) {
        // Either value alone is enough to build a label; with neither there is nothing to measure.
        if (fntFile_.empty() && text_.empty()) return;
        label_ = LabelBMFont::create(text_, fntFile_);
    } else {
        label_->setString(text_);
    }
    Widget::setContentSize(label_->getContentSize());
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    if (!label_) return;
    label_->setColor(getDisplayedColor());
    label_->setOpacity(getDisplayedOpacity());
    label_->draw(renderer, world);
}

}  // namespace engine::ui
