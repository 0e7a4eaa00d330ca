#include "src/game/AlertLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"

namespace mora {

engine::RefPtr<AlertLayer> AlertLayer::create() {
    engine::RefPtr<AlertLayer> layer(new AlertLayer());
    layer->createLayerMenu();
    return layer;
}

void AlertLayer::createLayerMenu() {
    engine::Director* director = engine::Director::getInstance();
    auto root = engine::ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    auto* confirm = engine::ui::seek<engine::ui::Button>(root, "btnConfirm");
    confirm->setPressedActionEnabled(true);
    // Nothing is sent or saved first: the server has already let this session go.
    confirm->addClickEventListener(
        [](engine::ui::Widget*) { engine::Director::getInstance()->end(); });
}

}  // namespace mora
