/*
 * Fills a loaded soul node and the name label beside it from plain values, looking the child
 * widgets up by name on each call and keeping no state of its own.
 */
#include "src/game/soul/SoulCell.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora::SoulCell {

namespace ui = engine::ui;

void show(engine::Node* node, int soulId, int quality, int grade, int level) {
    // The node only shows the soul here; its button would take the screen's touches.
    ui::seek<ui::Button>(node, "Soul_Button")->setTouchEnabled(false);
    auto* icon = ui::seek<engine::Sprite>(node, "Soul_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soulId));
    soulEffect(quality, icon);
    // The tier is padded to two digits, so grade 3 gives "03.png"; the soul picture above uses its
    // id unpadded.
    ui::seek<engine::Sprite>(node, "Color_Sprite")->setSpriteFrame(formatted("%02d.png", grade));
    ui::seek<ui::Text>(node, "Grade_Label")->setString(formatted("%d", grade));
    ui::seek<ui::Text>(node, "Level_Label")->setString(formatted("Lv%d", level));
}

void showName(ui::Text* label, const std::string& name, int grade) {
    label->setString(name);
    // A grade without a colour leaves the label's present colour.
    if (auto color = colorType(grade)) label->setTextColor(*color);
}

}  // namespace mora::SoulCell
