/*
 * Keeps one process-wide, unowned pointer to the focused target, forwards text and deletions to
 * it, and reports focus changes to a single observer.
 */
#include "engine/platform/TextInput.h"

namespace engine {

namespace {
TextInputTarget* s_focus = nullptr;
std::function<void(bool)>& observer() {
    static std::function<void(bool)> o;
    return o;
}
}  // namespace

TextInputTarget::~TextInputTarget() {
    // Only the observer is told: the derived part is already destroyed, so onFocusChanged could no
    // longer reach its override.
    if (s_focus == this) {
        s_focus = nullptr;
        if (observer()) observer()(false);
    }
}

void TextInput::setFocus(TextInputTarget* target) {
    if (target == s_focus) return;
    TextInputTarget* old = s_focus;
    s_focus = target;
    if (old) old->onFocusChanged(false);
    // The old target's callback may have moved the focus again, so a target that has already lost
    // it is not told it arrived.
    if (target && s_focus == target) target->onFocusChanged(true);
    if (observer()) observer()(s_focus != nullptr);
}

TextInputTarget* TextInput::getFocus() {
    return s_focus;
}

void TextInput::insertText(const std::string& utf8) {
    if (s_focus && !utf8.empty()) s_focus->insertText(utf8);
}

void TextInput::deleteBackward() {
    if (s_focus) s_focus->deleteBackward();
}

void TextInput::setFocusObserver(std::function<void(bool)> o) {
    observer() = std::move(o);
}

}  // namespace engine
