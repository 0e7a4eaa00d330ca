/*
 * Draws text by cutting equal cells out of one image, one cell for each byte of the string.
 * create() validates the cell size and the image once; if either fails, texture_ stays null and
 * both relayout() and draw() switch to the system font. The checks in create() are what make the
 * divisions in draw() valid.
 */
#include "engine/render/LabelAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr float kFallbackSize = 20;
}

LabelAtlas::LabelAtlas() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                                      int itemWidth, int itemHeight, char startChar) {
    RefPtr<LabelAtlas> l(new LabelAtlas());
    l->text_ = text;
    l->charMapFile_ = charMapFile;
    l->itemWidth_ = itemWidth;
    l->itemHeight_ = itemHeight;
    // Goes through unsigned char so that codes above 127 compare as positive numbers in draw().
    l->startChar_ = static_cast<unsigned char>(startChar);
    if (itemWidth <= 0 || itemHeight <= 0) {
        logOnce("charmap-size:" + charMapFile, "atlas label: '%s' has a bad cell size %dx%d",
                charMapFile.c_str(), itemWidth, itemHeight);
    } else if (Texture* t = TextureCache::getInstance()->addImage(charMapFile)) {
        // At least one whole cell must fit, otherwise the column count in draw() would be 0 and
        // the modulo would divide by zero.
        if (t->getPixelsWide() >= itemWidth && t->getPixelsHigh() >= itemHeight)
            l->texture_ = t;
        else
            logOnce("charmap-size:" + charMapFile,
                    "atlas label: '%s' is smaller than one %dx%d cell", charMapFile.c_str(),
                    itemWidth, itemHeight);
    }
    l->relayout();
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelAtlas::relayout() {
    fallback_ = nullptr;
    if (!texture_) {
        TextStyle style;
        style.fontSize = kFallbackSize;
        setContentSize(TextRenderer::layout(text_, style).size);
        return;
    }
    // Each byte takes a full cell, including bytes that have no picture.
    setContentSize(Size(float(itemWidth_) * float(text_.size()), float(itemHeight_)));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& world) {
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    if (!texture_) {
        if (!fallback_ && !text_.empty()) {
            TextStyle style;
            style.fontSize = kFallbackSize;
            fallback_ = TextRenderer::render(text_, style);
        }
        if (!fallback_) return;
        Size s = fallback_->getContentSize();
        renderer.drawTexture(*fallback_, Rect(0, 0, s.width, s.height), false,
                             Rect(0, 0, s.width, s.height), world, tint);
        return;
    }
    // Partial cells at the right and bottom edges are not counted. A 320x64 image with 32x32 cells
    // has 10 columns and 20 cells; with startChar '0', 'A' is index 17, so column 7, row 1, at
    // (224, 32).
    int columns = texture_->getPixelsWide() / itemWidth_;
    int cells = columns * (texture_->getPixelsHigh() / itemHeight_);
    float w = float(itemWidth_), h = float(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        int index = int(static_cast<unsigned char>(text_[i])) - int(startChar_);
        if (index < 0 || index >= cells) {
            logOnce("charmap-char:" + charMapFile_ + ":" + text_[i],
                    "atlas label: '%s' has no cell for character code %d", charMapFile_.c_str(),
                    int(static_cast<unsigned char>(text_[i])));
            // The position comes from i, so a skipped character leaves a gap and the later ones
            // keep their places.
            continue;
        }
        Rect region(float(index % columns) * w, float(index / columns) * h, w, h);
        renderer.drawTexture(*texture_, region, false, Rect(float(i) * w, 0, w, h), world, tint);
    }
}

}  // namespace engine
