/*
 * Loads the soul cell's layout and fills its pictures and labels from one held soul in a single
 * pass. Nothing here updates a node later, so a changed soul needs a new one.
 */
#include "src/game/package/SoulPackageNode.h"

#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/soul/SoulItem.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora {

engine::RefPtr<engine::Node> SoulPackageNode::create(const SoulItem& soul) {
    namespace ui = engine::ui;
    auto node = ui::LayoutReader::load(kLayout);
    auto* icon = ui::seek<engine::Sprite>(node.get(), "Soul_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soul.getSoulId()));
    soulEffect(soul.getQuality(), icon);
    // The tier feeds four places: tier 3 gives the frame "03.png", the labels "阶位：3" and "3", and
    // the colour of the name.
    const int grade = soul.getGrade();
    ui::seek<engine::Sprite>(node.get(), "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", grade));
    ui::seek<ui::Text>(node.get(), "Grade_Label")->setString(formatted("阶位：%d", grade));
    ui::seek<ui::Text>(node.get(), "Top_Grade_Label")->setString(formatted("%d", grade));
    ui::seek<ui::Text>(node.get(), "Level_Label")->setString(formatted("Lv%d", soul.getLevel()));
    auto* name = ui::seek<ui::Text>(node.get(), "Name_Label");
    name->setString(soul.getSoulGrade() > 0
                        ? formatted("%s+%d", soul.getName().c_str(), soul.getSoulGrade())
                        : soul.getName());
    // Without a colour for the tier the name keeps the layout's own.
    if (auto color = colorType(grade)) name->setTextColor(*color);
    return node;
}

}  // namespace mora
