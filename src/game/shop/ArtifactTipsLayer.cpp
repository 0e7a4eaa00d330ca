/*
 * Fills a pop-up with the details of one equip record. create() returns a bare layer, so the
 * opener has to call createLayerMenu() with the record; that loads the layout first, because the
 * buttons and the widgets show() fills are looked up in it. The widgets are filled once, and
 * nothing here refreshes them later.
 */
#include "src/game/shop/ArtifactTipsLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "native/equip/EquipItem.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<ArtifactTipsLayer> ArtifactTipsLayer::create() {
    return engine::RefPtr<ArtifactTipsLayer>(new ArtifactTipsLayer());
}

void ArtifactTipsLayer::createLayerMenu(const EquipItem* record) {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Center_Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    auto* panel = seek<engine::Node>("Panel_Main");
    // Without a record the panel is hidden and show() is skipped, so the layout's own contents do
    // not appear.
    panel->setVisible(record != nullptr);
    if (record) show(*record);
}

void ArtifactTipsLayer::show(const EquipItem& item) {
    auto* icon = seek<engine::Sprite>("Equip_Sprite");
    // The last three digits without padding: id 12034 gives "34.png". The colour frame below is
    // padded to two, so 3 gives "03.png".
    icon->setSpriteFrame(formatted("%d.png", item.getEquipId() % 1000));
    equipEffect(&item, icon);
    seek<engine::Sprite>("Color_Sprite")->setSpriteFrame(formatted("%02d.png", item.getColor()));

    auto* jobTitle = seek<engine::Sprite>("Job_Title");
    // An occupation of 0 or less is not looked up, and without a frame the sprite is hidden.
    auto titleFrame =
        item.getOccupation() > 0 ? getEquipTitleName(item.getOccupation()) : std::nullopt;
    jobTitle->setVisible(titleFrame.has_value());
    if (titleFrame) jobTitle->setSpriteFrame(*titleFrame);

    seek<ui::TextBMFont>("Level_Label")->setString(formatted("Lv%d", item.getLevel()));
    auto* name = seek<ui::Text>("Name_Label");
    name->setString(item.getName());
    // A colour without an entry leaves the name as the layout has it.
    if (auto color = colorType(item.getColor())) name->setTextColor(*color);
    seek<ui::Text>("Desc_Text")->setString("描述：" + item.getDescription());
    seek<ui::Text>("Region_Label")
        ->setString("位置：" + std::string(getRegionString(item.getRegion()).value_or("")));
    seek<ui::Text>("Job_Label")
        ->setString("职业：" + std::string(getEquipJobString(item.getOccupation()).value_or("")));
    seek<ui::TextAtlas>("Power_Label")->setString(formatted("%d", item.getPower()));

    auto* scroll = seek<ui::ScrollView>("Attr_Scroll");
    const engine::Size area = scroll->getContentSize();
    auto list = item.createDataLayer(area.width, area.height, 0);
    // The list's own size becomes the scroll range, so it is set before the jump to the top.
    scroll->setInnerContainerSize(list->getContentSize());
    scroll->getInnerContainer()->addChild(list.get());
    scroll->jumpToTop();
}

}  // namespace mora
