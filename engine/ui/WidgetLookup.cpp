/*
 * Finds widgets by name and decides what a failed search leads to. A failure is described by
 * layout, name, wanted kind and found kind, and the current mode then stops the program, throws,
 * or goes on with a hidden placeholder. The mode is chosen once at start-up and can be changed
 * later; recorded failures gather in a shared list until they are taken.
 */
#include "engine/ui/WidgetLookup.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/ui/LayoutReader.h"

namespace engine::ui {
namespace {

// Release builds carry on with placeholders; MORA_UI_LOOKUP (abort, throw, record,
// placeholder) overrides the build's choice, so test runs fail loudly in any build.
LookupFailureMode initialMode() {
    // An unset variable or an unknown word falls through to the build's choice.
    if (const char* v = std::getenv("MORA_UI_LOOKUP")) {
        std::string s = v;
        if (s == "abort") return LookupFailureMode::Abort;
        if (s == "throw") return LookupFailureMode::Throw;
        if (s == "record") return LookupFailureMode::Record;
        if (s == "placeholder") return LookupFailureMode::Placeholder;
    }
#ifdef NDEBUG
    return LookupFailureMode::Placeholder;
#else
    return LookupFailureMode::Abort;
#endif
}

LookupFailureMode s_mode = initialMode();

// Guards s_failures only; s_mode is read and written without it.
std::mutex s_mutex;
std::vector<LookupFailure> s_failures;

// Placeholders asked for without a root still need an owner.
std::vector<RefPtr<Node>>& orphanPlaceholders() {
    // Never emptied here, so these placeholders live until the program ends.
    static std::vector<RefPtr<Node>> v;
    return v;
}

}  // namespace

std::string LookupFailure::message() const {
    std::string where = layout.empty() ? std::string("a node tree") : "layout '" + layout + "'";
    // An empty found kind means the name was absent. Otherwise the text reads like: layout 'Shop':
    // widget 'Close' is a Sprite, not a Button.
    if (found.empty()) return where + " has no widget '" + widget + "' (wanted " + expected + ")";
    return where + ": widget '" + widget + "' is a " + found + ", not a " + expected;
}

void setLookupFailureMode(LookupFailureMode mode) {
    s_mode = mode;
}

LookupFailureMode getLookupFailureMode() {
    return s_mode;
}

std::vector<LookupFailure> takeLookupFailures() {
    std::lock_guard lock(s_mutex);
    std::vector<LookupFailure> out;
    // The swap hands over the entries and leaves the list empty in one step under the lock.
    out.swap(s_failures);
    return out;
}

std::string nodeKindName(const Node* node) {
    // Dereferencing makes typeid report the object's actual class, not Node. Null gives an empty
    // name, which a failure reads as absent.
    return node ? detail::demangledName(typeid(*node).name()) : std::string();
}

namespace detail {

std::string demangledName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is used instead.
    std::string name = status == 0 && d ? d.get() : mangled;
    // Drop the namespaces: "engine::ui::Button" reads as "Button".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

Node* findSelfOrDeep(Node* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    // The root itself is checked first, so a lookup can also return the node it starts from.
    if (root->getName() == name) return root;
    return root->findDeep(name);
}

Node* lookupFailed(Node* root, const std::string& name, const std::string& expected,
                   const Node* found, RefPtr<Node> placeholder) {
    LookupFailure f{LayoutReader::layoutNameOf(root), name, expected, nodeKindName(found)};
    switch (s_mode) {
        case LookupFailureMode::Abort:
            // Straight to stderr as well: a test's log capture must not swallow it.
            log("ui lookup: %s", f.message().c_str());
            std::fprintf(stderr, "ui lookup: %s\n", f.message().c_str());
            std::abort();
        case LookupFailureMode::Throw:
            throw LookupError(f);
        case LookupFailureMode::Record: {
            // The braces of this case release the lock before the logging below.
            std::lock_guard lock(s_mutex);
            s_failures.push_back(f);
            break;
        }
        case LookupFailureMode::Placeholder:
            break;
    }
    log("ui lookup: %s; using a placeholder", f.message().c_str());
    placeholder->setVisible(false);
    // Carrying the name lets a later search under the same root find this placeholder instead of
    // failing again, if the name was absent and the kind is the same.
    placeholder->setName(name);
    if (root)
        root->addChild(placeholder.get());
    else
        orphanPlaceholders().push_back(placeholder);
    // The raw pointer stays valid because the root or the orphan list now holds a reference.
    return placeholder.get();
}

}  // namespace detail
}  // namespace engine::ui
