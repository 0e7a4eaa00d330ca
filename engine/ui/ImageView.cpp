/*
 * Wraps one inner sprite and gives it the widget's size. customSize_ decides where that size comes
 * from: while false each loaded picture sets it, and after setContentSize the caller's size holds
 * until ignoreContentAdaptWithSize(true). Colour, opacity and flips are copied to the sprite just
 * before it draws.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

RefPtr<ImageView> ImageView::create() {
    return RefPtr<ImageView>(new ImageView());
}

RefPtr<ImageView> ImageView::create(const std::string& frameOrFile) {
    RefPtr<ImageView> v(new ImageView());
    v->loadTexture(frameOrFile);
    return v;
}

ImageView::ImageView() : image_(Scale9Sprite::create()) {
    image_->setScale9Enabled(false);
    image_->setAnchorPoint(Vec2(0, 0));
}

ImageView::~ImageView() = default;

void ImageView::loadTexture(const std::string& frameOrFile) {
    image_->setPicture(frameOrFile);
    // Calls the base version because the override would set customSize_ and stop later pictures
    // from setting the size.
    if (!customSize_) Widget::setContentSize(image_->getOriginalSize());
    image_->setContentSize(getContentSize());
}

void ImageView::setContentSize(Size size) {
    customSize_ = true;
    Widget::setContentSize(size);
    image_->setContentSize(size);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    customSize_ = !ignore;
    if (ignore) Widget::setContentSize(image_->getOriginalSize());
    image_->setContentSize(getContentSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& world) {
    if (getContentSize().width <= 0 || getContentSize().height <= 0) return;
    image_->setColor(getDisplayedColor());
    image_->setOpacity(getDisplayedOpacity());
    image_->setFlippedX(isFlippedX());
    image_->setFlippedY(isFlippedY());
    image_->draw(renderer, world);
}

}  // namespace engine::ui
