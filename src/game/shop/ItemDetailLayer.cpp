/*
 * Fills a popup from one mall entry and keeps no reference to it afterwards. Its name and quality
 * are the entry's own, where the purchase popup prefers those of the tools row.
 */
#include "src/game/shop/ItemDetailLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/game/shop/ToolsIcon.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<ItemDetailLayer> ItemDetailLayer::create() {
    return engine::RefPtr<ItemDetailLayer>(new ItemDetailLayer());
}

void ItemDetailLayer::createLayerMenu(MallItem* mallItem) {
    loadLayout(kLayout);
    auto* panel = seek<engine::Node>("Panel_Main");

    showToolsIcon(seek<engine::Sprite>(panel, "Icon_Sprite"),
                  seek<engine::Sprite>(panel, "Color_Sprite"), mallItem->getMallItemId(),
                  mallItem->getQuality());
    seek<ui::Text>(panel, "Name_Label")->setString(mallItem->getName());
    auto* description = seek<ui::Text>(panel, "Description_Label");
    // The area is 288 by 100 whatever the length of the description, so the layout's own size for
    // this label does not count.
    description->setTextAreaSize(engine::Size(kDescriptionWidth, kDescriptionHeight));
    description->setString(mallItem->getDescription());
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
}

}  // namespace mora
