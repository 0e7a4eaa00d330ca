#pragma once
// What each screen binds in its layout: layout name -> (widget name, kind). Screens list
// their bindings in res/ui/bindings/<feature>.json, one line per layout:
//   {"ui/main/MainScene": {"Close_Button": "Button", "Gold_Label": "Text"}}
// The layout check loads every layout file and verifies each binding against it. Code may
// also declare bindings directly (tests, generated screens).
#include <map>
#include <string>
#include <vector>

namespace engine::ui {

class LayoutBindings {
public:
    struct Binding {
        std::string widget;
        std::string kind;
        bool operator==(const Binding&) const = default;
    };

    static LayoutBindings& instance();

    void declare(const std::string& layout, const std::vector<Binding>& bindings);
    // Reads one bindings file; problems (bad JSON, wrong shape, unknown kind) are returned,
    // each naming the file.
    std::vector<std::string> loadFile(const std::string& path);
    // Every *.json directly in the directory, in name order.
    std::vector<std::string> loadDirectory(const std::string& dir);

    const std::map<std::string, std::vector<Binding>>& all() const { return bindings_; }
    const std::vector<Binding>* find(const std::string& layout) const;
    void clear() { bindings_.clear(); }

private:
    std::map<std::string, std::vector<Binding>> bindings_;
};

}  // namespace engine::ui
