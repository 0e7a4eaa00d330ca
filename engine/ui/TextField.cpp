/*
 * Holds the real text in text_ and shows a version of it, the placeholder or a password mask,
 * through a label. Each change of text or look ends in refresh, which picks what to show and
 * updates the size. Focus runs through TextInput: attaching and detaching only ask for it, and
 * attached_ changes when onFocusChanged reports back. Typed changes and focus changes are
 * announced through emit, but those made by setters are not.
 */
#include "engine/ui/TextField.h"

#include "engine/ui/Utf8.h"

namespace engine::ui {

RefPtr<TextField> TextField::create() {
    return RefPtr<TextField>(new TextField());
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontName,
                                    float fontSize) {
    RefPtr<TextField> f(new TextField());
    f->label_->setSystemFontName(fontName);
    f->label_->setSystemFontSize(fontSize);
    f->setPlaceHolder(placeholder);
    return f;
}

TextField::TextField() : label_(Label::createWithSystemFont("", "", 20)) {
    setTouchEnabled(true);
    refresh();
}

// The input base drops the focus quietly; nothing may call back into a dying field.
TextField::~TextField() = default;

// The limit counts bytes but the cut falls between characters: with a limit of 7, three 3-byte
// characters are cut to two, or 6 bytes.
std::string TextField::limited(const std::string& text) const {
    if (!maxLengthEnabled_ || maxLength_ == 0) return text;
    return text.substr(0, utf8::prefixWithin(text, maxLength_));
}

void TextField::setString(const std::string& text) {
    text_ = limited(utf8::sanitize(text));
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setPlaceHolderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setSystemFontSize(size);
    refresh();
}

void TextField::setFontName(const std::string& font) {
    label_->setSystemFontName(font);
    refresh();
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    refresh();
}

void TextField::setPasswordStyleText(const std::string& ch) {
    std::string clean = utf8::sanitize(ch);
    if (clean.empty()) return;
    // Only the first character is kept, so the mask has one sign for each character of the text.
    passwordChar_ = clean.substr(0, utf8::charLength(clean, 0));
    refresh();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Text already present is cut at once, and lifting the limit later does not bring the rest
    // back.
    text_ = limited(text_);
    refresh();
}

void TextField::setMaxLength(size_t bytes) {
    maxLength_ = bytes;
    text_ = limited(text_);
    refresh();
}

void TextField::setTextAreaSize(Size size) {
    setContentSize(size);
}

void TextField::setContentSize(Size size) {
    // Both sides must be above 0 for a fixed box; a width alone still reaches the label, but the
    // field then takes the label's measured size.
    fixedSize_ = size.width > 0 && size.height > 0;
    label_->setDimensions(size.width, size.height);
    Widget::setContentSize(size);
    refresh();
}

void TextField::refresh() {
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else if (password_) {
        std::string shown;
        for (size_t i = utf8::count(text_); i > 0; --i) shown += passwordChar_;
        label_->setString(shown);
        label_->setTextColor(textColor_);
    } else {
        label_->setString(text_);
        label_->setTextColor(textColor_);
    }
    // The base version is called on purpose: the override would take the measured size for a fixed
    // box and stop the field from following its text.
    if (!fixedSize_) Widget::setContentSize(label_->getContentSize());
}

void TextField::attachWithIME() {
    if (!isEnabled()) return;
    TextInput::setFocus(this);
}

void TextField::detachWithIME() {
    // Another field may hold the focus by now, and it must not lose it.
    if (TextInput::getFocus() == this) TextInput::clearFocus();
}

void TextField::onFocusChanged(bool focused) {
    // A repeated report of the same state raises no second event.
    if (focused == attached_) return;
    attached_ = focused;
    emit(focused ? EventType::AttachWithIME : EventType::DetachWithIME);
}

void TextField::insertText(const std::string& utf8In) {
    std::string clean = utf8::sanitize(utf8In);
    if (clean.empty()) return;
    std::string next = limited(text_ + clean);
    // At the limit the cut can remove all that was typed; nothing has changed then, so no event is
    // sent.
    if (next == text_) return;
    text_ = std::move(next);
    refresh();
    emit(EventType::InsertText);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    utf8::popBack(text_);
    refresh();
    emit(EventType::DeleteBackward);
}

void TextField::onClicked() {
    attachWithIME();
}

void TextField::onExit() {
    // The focus goes first, so the keyboard does not keep delivering to a field that has left the
    // scene.
    detachWithIME();
    Widget::onExit();
}

void TextField::emit(EventType type) {
    if (!eventCallback_) return;
    // The listener may release the field or replace the callback while it runs, so both are held
    // here for the length of the call.
    RefPtr<TextField> keep(this);
    EventCallback cb = eventCallback_;
    cb(this, type);
}

void TextField::draw(Renderer& renderer, const AffineTransform& world) {
    label_->setColor(getDisplayedColor());
    label_->setOpacity(getDisplayedOpacity());
    label_->draw(renderer, world);
}

}  // namespace engine::ui
