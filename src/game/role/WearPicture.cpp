/*
 * Draws one slot picture into a node loaded from the layout, which can be passed in again at each
 * redraw. Both show methods set the visibility from the pointer first and return on null, so a
 * hidden picture keeps its old contents until the next item overwrites them. They fill the same
 * named children, but the tier title and label are turned on by the soul path alone; the equipment
 * path leaves them as loaded.
 */
#include "src/game/role/WearPicture.h"

#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WidgetLookup.h"
#include "native/equip/EquipItem.h"
#include "native/soul/SoulItem.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/EquipNode.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Level 0 or below gives an empty string, which also wipes a "+3" left by the piece drawn before.
std::string plus(int level) {
    return level > 0 ? formatted("+%d", level) : std::string();
}

}  // namespace

engine::RefPtr<engine::Node> WearPicture::create() {
    return ui::LayoutReader::load(kLayout);
}

void WearPicture::showEquip(engine::Node* picture, const EquipItem* item) {
    picture->setVisible(item != nullptr);
    if (!item) return;
    EquipNode::showIcon(ui::seek<engine::Sprite>(picture, "Equip_Sprite"),
                        ui::seek<engine::Sprite>(picture, "Color_Sprite"), *item, item->getColor());
    ui::seek<ui::TextBMFont>(picture, "Level_Label")
        ->setString(formatted("Lv%d", item->getLevel()));
    ui::seek<ui::TextBMFont>(picture, "Strengthen_Label")
        ->setString(plus(item->getStrengthenLevel()));
}

void WearPicture::showSoul(engine::Node* picture, const SoulItem* soul) {
    picture->setVisible(soul != nullptr);
    if (!soul) return;
    // The whole soul id names the picture, unlike an equipment template's.
    auto* icon = ui::seek<engine::Sprite>(picture, "Equip_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soul->getSoulId()));
    // The icon node is reused between redraws, so whatever an earlier draw hung on it goes before
    // the new effect is applied.
    icon->removeAllChildren();
    soulEffect(soul->getQuality(), icon);
    ui::seek<engine::Sprite>(picture, "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", soul->getGrade()));
    ui::seek<ui::TextBMFont>(picture, "Level_Label")
        ->setString(formatted("Lv%d", soul->getLevel()));
    ui::seek<ui::Text>(picture, "Grade_Title")->setVisible(true);
    auto* grade = ui::seek<ui::Text>(picture, "Grade_Label");
    grade->setVisible(true);
    grade->setString(formatted("%d", soul->getGrade()));
    ui::seek<ui::TextBMFont>(picture, "Strengthen_Label")->setString(plus(soul->getSoulGrade()));
}

}  // namespace mora
