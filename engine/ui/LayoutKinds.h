#pragma once
// The node kinds a layout file may use: how each is made, which properties it takes, where
// its children go, and whether a node is of that kind (for the layout check).
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/LayoutProps.h"

namespace engine::ui {

class LayoutKind {
public:
    virtual ~LayoutKind() = default;
    virtual const char* name() const = 0;
    virtual RefPtr<Node> create() const = 0;
    // Property keys of its own (the common ones are checked by the reader).
    virtual std::vector<const char*> keys() const = 0;
    // Applies its own properties; `parentSize` resolves percentages.
    virtual void apply(Node* node, const LayoutProps& props, Size parentSize) const = 0;
    // A size from the file ("size"); the default sets the content size.
    virtual void applySize(Node* node, Size size) const { node->setContentSize(size); }
    // Where the node's children are added, and the size their percentages refer to.
    virtual Node* childParent(Node* node) const { return node; }
    virtual void addChild(Node* node, Node* child) const { childParent(node)->addChild(child); }
    virtual bool isA(const Node* node) const = 0;
};

// Null for an unknown kind.
const LayoutKind* findLayoutKind(const std::string& name);
std::vector<std::string> layoutKindNames();

}  // namespace engine::ui
