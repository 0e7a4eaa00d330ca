#include "src/game/AlertLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"

namespace mora {

engine::RefPtr<AlertLayer> AlertLayer::create() {
    engine::RefPtr<AlertLayer> layer(new AlertLayer());
    layer->createLayerMenu();
    return layer;
}

void AlertLayer::createLayerMenu() {
    loadLayout(kLayout);
    // Nothing is sent or saved first: the server has already let this session go.
    onClick("btnConfirm", [] {
        engine::Director::getInstance()->end();
    })->setPressedActionEnabled(true);
}

}  // namespace mora
