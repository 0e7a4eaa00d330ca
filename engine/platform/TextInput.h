#pragma once
// Keyboard text goes to one focused target at a time (a text field). The platform loop turns
// typed text and Backspace into calls on it and switches the system's text input on while
// something has the focus.
#include <functional>
#include <string>

namespace engine {

class TextInputTarget {
public:
    // A target that goes away while focused takes the focus with it.
    virtual ~TextInputTarget();
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // Called when the focus arrives or leaves.
    virtual void onFocusChanged(bool) {}
};

class TextInput {
public:
    // Null clears the focus.
    static void setFocus(TextInputTarget* target);
    static TextInputTarget* getFocus();
    static void clearFocus() { setFocus(nullptr); }
    // Delivery from the platform loop (and tests): does nothing without a focus.
    static void insertText(const std::string& utf8);
    static void deleteBackward();
    // The platform loop listens to turn the system's text input on and off.
    static void setFocusObserver(std::function<void(bool hasFocus)> observer);
};

}  // namespace engine
