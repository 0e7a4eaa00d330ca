#pragma once
// Typed lookup of a widget by name anywhere below a root (usually a loaded layout):
//   Button* close = ui::seek<Button>(root, "Close_Button");
// A missing or wrongly typed widget is a programming error. In debug builds and tests it
// stops the program with the layout and widget names; tests may choose to have it thrown
// or recorded instead. In release builds it is logged and a hidden placeholder of the
// asked kind is returned (attached to the root, so it lives as long as the screen), so the
// result is never null.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine::ui {

enum class LookupFailureMode {
    Abort,        // log and abort (debug builds, tests by default)
    Throw,        // throw LookupError
    Record,       // remember the failure, log it, return a placeholder
    Placeholder,  // log it and return a placeholder (release builds)
};

struct LookupFailure {
    std::string layout;    // the layout the root was loaded from ("" when not a layout)
    std::string widget;    // the name looked for
    std::string expected;  // the kind asked for
    std::string found;     // the kind found under that name, "" when absent
    std::string message() const;
};

class LookupError : public std::runtime_error {
public:
    explicit LookupError(const LookupFailure& f) : std::runtime_error(f.message()), failure(f) {}
    LookupFailure failure;
};

void setLookupFailureMode(LookupFailureMode mode);
LookupFailureMode getLookupFailureMode();
// Failures remembered in Record mode, oldest first; taking them empties the list.
std::vector<LookupFailure> takeLookupFailures();

// Readable class name of a node ("Button", "Sprite").
std::string nodeKindName(const Node* node);

namespace detail {
std::string demangledName(const char* mangled);
// Handles a failed lookup by the current mode; returns the placeholder to use.
Node* lookupFailed(Node* root, const std::string& name, const std::string& expected,
                   const Node* found, RefPtr<Node> placeholder);
Node* findSelfOrDeep(Node* root, const std::string& name);
}  // namespace detail

template <class T>
T* seek(Node* root, const std::string& name) {
    Node* n = detail::findSelfOrDeep(root, name);
    if (T* t = dynamic_cast<T*>(n)) return t;
    RefPtr<T> placeholder = T::create();
    return static_cast<T*>(detail::lookupFailed(root, name, detail::demangledName(typeid(T).name()),
                                                n, RefPtr<Node>(placeholder.get())));
}

}  // namespace engine::ui
