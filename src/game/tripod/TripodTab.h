#pragma once
// The tripod's two tabs, melting and spirit raising, are whole screens that replace each
// other: the one leaving removes only the listeners it registered, the other goes on the
// same parent, and the one leaving goes.
#include "engine/core/Node.h"
#include "src/ScreenLayer.h"

namespace mora {

template <class Next, class Current>
void switchTripodTab(Current* current) {
    engine::Node* parent = current->getParent();
    current->stopListeningForTab();
    auto next = Next::create();
    if (parent) parent->addChild(next.get(), current->getLocalZOrder());
    current->removeFromParent();
}

}  // namespace mora
