/*
 * Draws an optional colour and, over it, an optional image across the box, and clips to that box
 * when asked. The image is held as a member and not added as a child, so onContentSizeChanged
 * resizes it and draw visits it by hand. visit pushes the clip around the whole base visit, and
 * clipContains tests the same box for touches.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/UiGeometry.h"

namespace engine::ui {

RefPtr<Layout> Layout::create() {
    return RefPtr<Layout>(new Layout());
}

RefPtr<Layout> Layout::create(Size size) {
    RefPtr<Layout> l(new Layout());
    l->setContentSize(size);
    return l;
}

Layout::Layout() {
    setAnchorPoint(Vec2(0, 0));
}

Layout::~Layout() = default;

void Layout::setBackgroundColor(Color3B color, uint8_t opacity) {
    background_ = Color4B(color, opacity);
}

void Layout::setBackgroundImage(const std::string& frameOrFile) {
    backgroundName_ = frameOrFile;
    if (frameOrFile.empty()) {
        backgroundImage_ = nullptr;
        return;
    }
    // The new sprite takes over the old one's cap insets, so swapping pictures keeps the slicing;
    // clearing the image first loses them.
    Rect insets = backgroundImage_ ? backgroundImage_->getCapInsets() : Rect();
    backgroundImage_ = Scale9Sprite::create(frameOrFile, insets);
    backgroundImage_->setAnchorPoint(Vec2(0, 0));
    backgroundImage_->setContentSize(getContentSize());
}

void Layout::setBackgroundImageCapInsets(const Rect& insets) {
    // Insets live only in the sprite, so an image must be set first.
    if (backgroundImage_) backgroundImage_->setCapInsets(insets);
}

void Layout::clearBackgroundImage() {
    setBackgroundImage("");
}

void Layout::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    if (backgroundImage_) backgroundImage_->setContentSize(getContentSize());
}

bool Layout::clipContains(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).contains(p);
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    const Size& s = getContentSize();
    renderer.pushClip(transformRect(world, Rect(0, 0, s.width, s.height)));
    if (renderer.isClipVisible()) Widget::visit(renderer, parentTransform);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& s = getContentSize();
    uint8_t opacity = getDisplayedOpacity();
    if (background_) {
        Color4B c = *background_;
        // The product is computed as int, so it does not overflow: alpha 128 at opacity 128 gives
        // 16384 / 255 = 64.
        c.a = static_cast<uint8_t>(c.a * opacity / 255);
        if (c.a) renderer.fillRect(Rect(0, 0, s.width, s.height), world, c);
    }
    if (backgroundImage_) {
        backgroundImage_->setOpacity(opacity);
        backgroundImage_->visit(renderer, world);
    }
}

}  // namespace engine::ui
