#pragma once
// Loads every layout file under a directory (res/ui, skipping its bindings/ folder) and
// checks each against what the screens bind: every file must load, every layout named in
// the bindings must exist, and every bound widget must be there with its kind.
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/LayoutBindings.h"

namespace engine::ui {

struct LayoutCheckReport {
    size_t layoutsLoaded = 0;
    size_t bindingsChecked = 0;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

// uiDir is the folder that holds the layouts (".../res/ui"); layout names are "ui/" plus
// the path below it without ".json", loaded through the search path as screens load them.
LayoutCheckReport checkLayouts(const std::string& uiDir, const LayoutBindings& bindings,
                               Size visibleSize);

// Every layout name found under uiDir, sorted.
std::vector<std::string> layoutNamesIn(const std::string& uiDir);

}  // namespace engine::ui
