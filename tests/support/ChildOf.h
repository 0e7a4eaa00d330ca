#pragma once
// The first node of the screen class a test looks for: a direct child, or (below) the node
// itself or any node under it. Null when there is none.
#include "engine/core/Node.h"

namespace engine::test {

template <class T>
T* childOf(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child.get())) return t;
    return nullptr;
}

template <class T>
T* below(engine::Node* root) {
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (const auto& child : root->getChildren())
        if (T* t = below<T>(child.get())) return t;
    return nullptr;
}

}  // namespace engine::test
