/*
 * Fills the named widgets of a slot node from one piece; showPieceSlot runs the icon and badge
 * steps and adds the level and strengthening texts, while other screens call those two steps on
 * their own.
 */
#include "src/game/tripod/PieceSlot.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/equip/EquipItem.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"

namespace mora {

void showPieceIcon(engine::Node* node, const EquipItem& item) {
    engine::ui::seek<engine::Sprite>(node, "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", item.getColor()));
    auto* icon = engine::ui::seek<engine::Sprite>(node, "Equip_Sprite");
    // The frame number is the id's last three digits without padding, so an id of 12045 gives
    // "45.png".
    icon->setSpriteFrame(formatted("%d.png", item.getEquipId() % 1000));
    equipEffect(&item, icon);
}

void showPieceJob(engine::Node* node, const EquipItem& item) {
    auto* badge = engine::ui::seek<engine::Sprite>(node, "Job_Title");
    // An occupation of 0 or less and one without a title frame both end as an empty optional,
    // which hides the badge and leaves its frame alone.
    auto frame = item.getOccupation() > 0 ? getEquipTitleName(item.getOccupation()) : std::nullopt;
    badge->setVisible(frame.has_value());
    if (frame) badge->setSpriteFrame(*frame);
}

void showPieceSlot(engine::Node* node, const EquipItem& item) {
    showPieceIcon(node, item);
    showPieceJob(node, item);
    engine::ui::seek<engine::ui::Text>(node, "Level_Label")
        ->setString(formatted("Lv%d", item.getLevel()));
    const int strengthen = item.getStrengthenLevel();
    engine::ui::seek<engine::ui::Text>(node, "Strengthen_Label")
        ->setString(strengthen > 0 ? formatted("+%d", strengthen) : std::string());
}

}  // namespace mora
