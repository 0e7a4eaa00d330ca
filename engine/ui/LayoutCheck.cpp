/*
 * Walks the layout folder, loads what it finds and compares the loaded trees with the bindings,
 * gathering problems as text instead of stopping at the first. checkLayouts takes its names from
 * layoutNamesIn, loads them one by one and looks up the bound widgets in each tree. It then goes
 * over the bindings again, because the first pass sees only layouts that have a file.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/ui/LayoutKinds.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"

namespace engine::ui {

std::vector<std::string> layoutNamesIn(const std::string& uiDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::path base(uiDir);
    if (!fs::is_directory(base, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), base, ec);
        // rel is the path below uiDir, so only a top-level bindings folder matches; main/bindings
        // would still be walked.
        if (it->is_directory() && rel == "bindings") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // main/MainScene.json becomes ui/main/MainScene: the 5 characters cut are the ".json" that
        // the extension test has just confirmed, and generic_string gives forward slashes on
        // Windows too.
        std::string name = "ui/" + rel.generic_string();
        names.push_back(name.substr(0, name.size() - 5));
    }
    // Directory order is unspecified; sorting keeps the order of the report stable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

LayoutCheckReport checkLayouts(const std::string& uiDir, const LayoutBindings& bindings,
                               Size visibleSize) {
    LayoutCheckReport report;
    std::vector<std::string> names = layoutNamesIn(uiDir);
    std::set<std::string> present(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string error;
        RefPtr<Node> root = LayoutReader::tryLoad(name, visibleSize, &error);
        // A layout that fails to load adds one problem, and its bindings are neither counted nor
        // looked up.
        if (!root) {
            report.problems.push_back(error);
            continue;
        }
        ++report.layoutsLoaded;
        const auto* list = bindings.find(name);
        if (!list) continue;
        for (const auto& b : *list) {
            ++report.bindingsChecked;
            const LayoutKind* kind = findLayoutKind(b.kind);
            Node* node = detail::findSelfOrDeep(root.get(), b.widget);
            // The order matters: isA may be called only once both the kind and the node are known
            // to be non-null.
            if (!kind) {
                report.problems.push_back(name + ": binding of '" + b.widget +
                                          "' names an unknown kind '" + b.kind + "'");
            } else if (!node) {
                report.problems.push_back(name + ": the screen binds '" + b.widget + "' (" +
                                          b.kind + ") but the layout has no such widget");
            } else if (!kind->isA(node)) {
                report.problems.push_back(name + ": the screen binds '" + b.widget + "' as " +
                                          b.kind + " but the layout has a " + nodeKindName(node));
            }
        }
    }
    for (const auto& [layout, list] : bindings.all())
        if (!present.count(layout))
            report.problems.push_back(layout + ": screens bind " + std::to_string(list.size()) +
                                      " widget(s) in it but no layout file " +
                                      LayoutReader::fileNameFor(layout) + " exists");
    return report;
}

}  // namespace engine::ui
