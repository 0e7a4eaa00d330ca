/*
 * Draws a push button from up to three sprites and an optional label, and keeps their sizes in
 * step. Loading a picture replaces its sprite and ends in adaptSize(), which settles the button's
 * size and stretches every loaded sprite to it. Press changes arrive through onPressStateChanged()
 * and affect only the scale, while draw() picks the sprite from the widget's state each time, so
 * no current picture has to be stored.
 */
#include "engine/ui/Button.h"

#include "engine/render/Renderer.h"

namespace engine::ui {
namespace {

// Also what getTitleFontSize() reports while there is no label, so the answer does not change when
// the label is made.
constexpr float kDefaultTitleSize = 20;

// An empty name gives null, which is how a state goes without a picture. The anchor is put in the
// corner so that the sprite can be drawn with the button's own transform, with no offset.
RefPtr<Scale9Sprite> makeRenderer(const std::string& name, bool scale9, const Rect& insets) {
    if (name.empty()) return nullptr;
    RefPtr<Scale9Sprite> s = Scale9Sprite::create(name, insets);
    s->setScale9Enabled(scale9);
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

}  // namespace

RefPtr<Button> Button::create() {
    return RefPtr<Button>(new Button());
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
    RefPtr<Button> b(new Button());
    b->loadTextures(normal, pressed, disabled);
    return b;
}

Button::Button() {
    setTouchEnabled(true);
}

// Most buttons carry title sprites or nothing; the label is made on first use.
Label* Button::title() {
    if (!title_) {
        title_ = Label::createWithSystemFont("", "", kDefaultTitleSize);
        title_->setHorizontalAlignment(TextHAlignment::CENTER);
    }
    return title_.get();
}

Button::~Button() = default;

// An empty name clears that state's picture, even if one was loaded before.
void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
    normalName_ = name;
    normal_ = makeRenderer(name, scale9_, capInsets_);
    // Comes after the new sprite is in place, since its original size may become the button's and
    // it must be stretched as well.
    adaptSize();
}

void Button::loadTexturePressed(const std::string& name) {
    pressedName_ = name;
    pressed_ = makeRenderer(name, scale9_, capInsets_);
    adaptSize();
}

void Button::loadTextureDisabled(const std::string& name) {
    disabledName_ = name;
    disabled_ = makeRenderer(name, scale9_, capInsets_);
    adaptSize();
}

void Button::setScale9Enabled(bool enabled) {
    // Kept as well as passed on, so that pictures loaded later get the same setting.
    scale9_ = enabled;
    for (Scale9Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setScale9Enabled(enabled);
}

void Button::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    for (Scale9Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setCapInsets(insets);
}

void Button::setTitleText(const std::string& text) {
    title()->setString(text);
}

const std::string& Button::getTitleText() const {
    // The function returns a reference, so the empty text has to outlive the call.
    static const std::string empty;
    return title_ ? title_->getString() : empty;
}

void Button::setTitleFontSize(float size) {
    title()->setSystemFontSize(size);
}

float Button::getTitleFontSize() const {
    return title_ ? title_->getSystemFontSize() : kDefaultTitleSize;
}

void Button::setTitleFontName(const std::string& font) {
    title()->setSystemFontName(font);
}

void Button::setTitleColor(Color3B color) {
    title()->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    if (!title_) return Color3B::white();
    Color4B c = title_->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setContentSize(Size size) {
    // Set before adaptSize(), which would otherwise put the normal picture's size back.
    customSize_ = true;
    Widget::setContentSize(size);
    adaptSize();
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // Passing false pins the current size; passing true returns to the normal picture's size if
    // there is one.
    customSize_ = !ignore;
    adaptSize();
}

void Button::adaptSize() {
    // Calls the base version on purpose: the button's own setContentSize() would mark the size as
    // custom and call back into this method without end.
    if (!customSize_ && normal_) Widget::setContentSize(normal_->getOriginalSize());
    for (Scale9Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
        if (s) s->setContentSize(getContentSize());
}

// The disabled picture wins over the pressed one, and a state without its own picture falls back.
// The result is null when nothing fits, so callers must check it.
Scale9Sprite* Button::currentRenderer() const {
    if ((!isEnabled() || !isBright()) && disabled_) return disabled_.get();
    if (isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::applyZoom(bool on) {
    // A second call with true would take the zoomed scale as the base: 0.5 becomes 0.55, then
    // 0.605, and the release would go back to 0.55.
    if (on == zoomed_) return;
    zoomed_ = on;
    if (on) {
        baseScaleX_ = getScaleX();
        baseScaleY_ = getScaleY();
        setScaleX(baseScaleX_ * (1 + zoomScale_));
        setScaleY(baseScaleY_ * (1 + zoomScale_));
    } else {
        setScaleX(baseScaleX_);
        setScaleY(baseScaleY_);
    }
}

void Button::setPressedActionEnabled(bool enabled) {
    zoomOnPress_ = enabled;
    // Turning the option off during a press gives the button its own scale back at once.
    if (!enabled) applyZoom(false);
}

void Button::onPressStateChanged(bool highlighted) {
    applyZoom(highlighted && zoomOnPress_);
}

void Button::onExit() {
    Widget::onExit();
    // A button that leaves the scene while pressed would otherwise keep its zoomed scale when it
    // is shown again.
    applyZoom(false);
}

void Button::draw(Renderer& renderer, const AffineTransform& world) {
    uint8_t opacity = getDisplayedOpacity();
    Color3B tint = getDisplayedColor();
    Scale9Sprite* r = currentRenderer();
    if (r) {
        // Without a disabled picture a disabled or dimmed button is drawn greyed.
        Color3B c = tint;
        // Halves each channel, so white 255 becomes 127. Only the copy is changed, and the title
        // below keeps the full tint.
        if ((!isEnabled() || !isBright()) && !disabled_) c = Color3B(c.r / 2, c.g / 2, c.b / 2);
        r->setColor(c);
        r->setOpacity(opacity);
        r->draw(renderer, world);
    }
    if (title_ && !title_->getString().empty()) {
        const Size& s = getContentSize();
        const Size& t = title_->getContentSize();
        AffineTransform at;
        // Centres the title: a title 60 wide on a button 100 wide starts at 20. A title wider than
        // the button gives a negative offset and sticks out equally on both sides.
        at.tx = (s.width - t.width) / 2;
        at.ty = (s.height - t.height) / 2;
        title_->setColor(tint);
        title_->setOpacity(opacity);
        // The offset is applied inside the button's transform, so the title scales and moves with
        // the button.
        title_->draw(renderer, world * at);
    }
}

}  // namespace engine::ui
