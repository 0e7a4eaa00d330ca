#pragma once
// Builds node trees from layout files: JSON under res/ui, loaded by name through the
// search path ("ui/main/MainScene" is ui/main/MainScene.json, so an installed update
// wins). Loading a layout loads the atlases it lists and the layouts it includes, and lays
// the tree out for the visible size (percentages and edge distances). The format is
// described in docs/layout-format.md.
#include <string>

#include "engine/core/Node.h"

namespace engine::ui {

class LayoutReader {
public:
    // The tree, sized and laid out for visibleSize (the root takes the visible size unless
    // the file gives one). A file that is missing or malformed is logged with the file and
    // the node at fault, and an empty panel of the visible size stands in, so the screen
    // still opens (its lookups then report each missing widget).
    static RefPtr<Node> load(const std::string& name, Size visibleSize);
    // With the director's visible size.
    static RefPtr<Node> load(const std::string& name);
    // Null on failure, with the reason (file, node path, property) in *error.
    static RefPtr<Node> tryLoad(const std::string& name, Size visibleSize, std::string* error);
    // The same from text in memory; `name` is used in messages and as the layout's name.
    static RefPtr<Node> loadFromString(const std::string& json, const std::string& name,
                                       Size visibleSize, std::string* error);

    // "ui/main/MainScene" -> "ui/main/MainScene.json".
    static std::string fileNameFor(const std::string& name);
    // The name of the layout the node was loaded from (its nearest loaded root), or "".
    static std::string layoutNameOf(const Node* node);
    // Drops the parsed files kept for instancing the same layout again.
    static void clearCache();
};

}  // namespace engine::ui
