/*
 * Paints a box and a tick from up to four optional pictures, chosen afresh in each draw.
 * loadTextures replaces the pictures. onClicked flips the flag that draw and the listener then
 * see, so no refresh step is needed.
 */
#include "engine/ui/CheckBox.h"

namespace engine::ui {
namespace {

RefPtr<Scale9Sprite> picture(const std::string& name) {
    if (name.empty()) return nullptr;
    RefPtr<Scale9Sprite> s = Scale9Sprite::create(name);
    s->setScale9Enabled(false);
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

}  // namespace

RefPtr<CheckBox> CheckBox::create() {
    return RefPtr<CheckBox>(new CheckBox());
}

RefPtr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross) {
    RefPtr<CheckBox> c(new CheckBox());
    c->loadTextures(background, cross);
    return c;
}

CheckBox::CheckBox() {
    setTouchEnabled(true);
}

CheckBox::~CheckBox() = default;

void CheckBox::loadTextures(const std::string& background, const std::string& cross,
                            const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    background_ = picture(background);
    cross_ = picture(cross);
    backgroundDisabled_ = picture(backgroundDisabled);
    crossDisabled_ = picture(crossDisabled);
    // Only a box without a width takes the background's size, so a size set earlier survives a
    // change of pictures.
    if (getContentSize().width <= 0 && background_)
        Widget::setContentSize(background_->getOriginalSize());
}

void CheckBox::onClicked() {
    selected_ = !selected_;
    if (!eventCallback_) return;
    // The copy keeps the callable alive if the listener replaces itself through addEventListener
    // during the call.
    EventCallback cb = eventCallback_;
    cb(this, selected_ ? EventType::Selected : EventType::Unselected);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& world) {
    // A disabled box without its own disabled picture falls back to the normal one; a picture that
    // was not given is null and is skipped below.
    Scale9Sprite* back =
        !isEnabled() && backgroundDisabled_ ? backgroundDisabled_.get() : background_.get();
    Scale9Sprite* tick = !isEnabled() && crossDisabled_ ? crossDisabled_.get() : cross_.get();
    for (Scale9Sprite* s : {back, selected_ ? tick : nullptr}) {
        if (!s) continue;
        s->setContentSize(getContentSize());
        s->setColor(getDisplayedColor());
        s->setOpacity(getDisplayedOpacity());
        s->draw(renderer, world);
    }
}

}  // namespace engine::ui
