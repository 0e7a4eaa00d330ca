/*
 * Shows part of a picture according to a percentage. Loading a picture also sizes the bar, until a
 * size is set from outside; draw() then cuts the picture and the target box by the same fraction.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/FrameSource.h"

namespace engine::ui {

RefPtr<LoadingBar> LoadingBar::create() {
    return RefPtr<LoadingBar>(new LoadingBar());
}

RefPtr<LoadingBar> LoadingBar::create(const std::string& frameOrFile, float percent) {
    RefPtr<LoadingBar> b(new LoadingBar());
    b->loadTexture(frameOrFile);
    b->setPercent(percent);
    return b;
}

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() = default;

void LoadingBar::loadTexture(const std::string& frameOrFile) {
    name_ = frameOrFile;
    frame_ = resolveFrame(frameOrFile);
    // Calls the base directly, as the override would mark the size as custom and later pictures
    // would no longer set it.
    if (!customSize_ && frame_) Widget::setContentSize(frameSize(*frame_));
}

void LoadingBar::setPercent(float percent) {
    // NaN and both infinities become 0.
    percent_ = std::isfinite(percent) ? std::clamp(percent, 0.f, 100.f) : 0.f;
}

void LoadingBar::setContentSize(Size size) {
    customSize_ = true;
    Widget::setContentSize(size);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& cs = getContentSize();
    float k = percent_ / 100.f;
    if (k <= 0 || cs.width <= 0 || cs.height <= 0) return;
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    float w = cs.width * k;
    float x = direction_ == Direction::Left ? 0 : cs.width - w;
    if (!frame_ || !frame_->getTexture()) {
        renderer.fillRect(Rect(x, 0, w, cs.height), world, Color4B(120, 200, 120, tint.a));
        return;
    }
    // The bar shows that part of the picture, not a squeezed whole.
    Size src = frameSize(*frame_);
    // At 25 percent from the right, a bar 200 wide is drawn from x = 150 and a picture 100 wide is
    // cut from 75, both to their right edge.
    float sw = src.width * k;
    float sx = direction_ == Direction::Left ? 0 : src.width - sw;
    drawFramePart(renderer, *frame_, Rect(sx, 0, sw, src.height), Rect(x, 0, w, cs.height), world,
                  tint);
}

}  // namespace engine::ui
