#pragma once
// The first direct child of a node that is of the screen class a test looks for; null when
// there is none.
#include "engine/core/Node.h"

namespace engine::test {

template <class T>
T* childOf(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child.get())) return t;
    return nullptr;
}

}  // namespace engine::test
