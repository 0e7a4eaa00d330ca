/*
 * Loads a fixed layout and wires its one button, which closes the panel.
 */
#include "src/game/arena/ArenaShowLayer.h"

#include "engine/ui/Button.h"

namespace mora {

engine::RefPtr<ArenaShowLayer> ArenaShowLayer::create() {
    engine::RefPtr<ArenaShowLayer> layer(new ArenaShowLayer());
    layer->loadLayout(kLayout);
    // A raw pointer, as a RefPtr held by the layer's own button would keep the layer alive
    // forever.
    layer->onClick("Close_Button", [raw = layer.get()] { raw->remove(); })
        ->setPressedActionEnabled(true);
    return layer;
}

}  // namespace mora
