/*
 * Collects the widget bindings of each layout into one shared map, from JSON files or from code.
 * loadDirectory calls loadFile per file, and loadFile hands its checked entries to declare, which
 * merges them. Problems travel back as a list of texts, and good entries are kept beside bad ones.
 */
#include "engine/ui/LayoutBindings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ui/LayoutKinds.h"

namespace engine::ui {

LayoutBindings& LayoutBindings::instance() {
    static LayoutBindings b;
    return b;
}

void LayoutBindings::declare(const std::string& layout, const std::vector<Binding>& bindings) {
    // Creates the entry even for an empty list, so find then returns an empty vector rather than
    // null. Only an exact repeat is dropped: the same widget with another kind stays as a second
    // binding.
    auto& list = bindings_[layout];
    for (const Binding& b : bindings)
        if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}

const std::vector<LayoutBindings::Binding>* LayoutBindings::find(const std::string& layout) const {
    auto it = bindings_.find(layout);
    return it == bindings_.end() ? nullptr : &it->second;
}

std::vector<std::string> LayoutBindings::loadFile(const std::string& path) {
    std::vector<std::string> problems;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {path + ": cannot be read"};
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        return {path + ": not valid JSON (" + e.what() + ")"};
    }
    if (!doc.is_object()) return {path + ": must map layout names to {widget: kind} objects"};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_object()) {
            problems.push_back(path + ": '" + it.key() + "' must map widget names to kinds");
            continue;
        }
        std::vector<Binding> list;
        for (auto w = it->begin(); w != it->end(); ++w) {
            // The string test must come first, because get throws when the value has another JSON
            // type.
            if (!w->is_string() || !findLayoutKind(w->get<std::string>())) {
                problems.push_back(path + ": " + it.key() + " / " + w.key() +
                                   ": the kind must be a layout kind name such as \"Button\"");
                continue;
            }
            list.push_back({w.key(), w->get<std::string>()});
        }
        declare(it.key(), list);
    }
    return problems;
}

std::vector<std::string> LayoutBindings::loadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    std::error_code ec;
    // A missing directory is not reported as a problem; it yields an empty list.
    if (!fs::is_directory(dir, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting keeps the order of declarations and
    // problems the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::vector<std::string> p = loadFile(f.string());
        problems.insert(problems.end(), p.begin(), p.end());
    }
    return problems;
}

}  // namespace engine::ui
