#pragma once
// The "current" instance of a toast layer kind. The slot does not keep the layer alive: once
// its scene is gone it reads null, so a toast can never reach a freed layer.
#include "engine/core/Ref.h"

namespace mora {

template <class T>
struct CurrentLayer {
    static engine::WeakPtr<T>& slot() {
        static engine::WeakPtr<T> current;
        return current;
    }
    // The current layer while it is on the running scene.
    static T* onScreen() {
        T* layer = slot().get();
        return layer && layer->isRunning() ? layer : nullptr;
    }
};

}  // namespace mora
