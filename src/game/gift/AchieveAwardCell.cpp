/*
 * Dresses the shared activity shell for one id-count entry and returns as soon as nothing more
 * applies. Gems and gold leave before the table lookup, so they get neither the glow nor a tap
 * handler, whatever cardParent is.
 */
#include "src/game/gift/AchieveAwardCell.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/activity/ActivityAwardCell.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/SetupTools.h"
#include "src/moraDefine.h"

namespace mora::AchieveAwardCell {
namespace {

namespace ui = engine::ui;

constexpr int kGemFrame = 5;
constexpr int kGoldFrame = 4;

}  // namespace

engine::RefPtr<ui::Button> make(const IdCountEntry& entry, engine::Node* cardParent) {
    auto cell = ActivityAwardCell::shell(entry.itemType, entry.itemCount);
    auto* icon = ui::seek<engine::Sprite>(cell.get(), "Tools_Sprite");
    auto* frame = ui::seek<engine::Sprite>(cell.get(), "Color_Sprite");
    if (entry.itemType == rewardItemType::MAIL_GEM) {
        frame->setSpriteFrame(formatted("%02d.png", kGemFrame));
        return cell;
    }
    if (entry.itemType == rewardItemType::MAIL_MONEY) {
        frame->setSpriteFrame(formatted("%02d.png", kGoldFrame));
        return cell;
    }
    const ToolsItem* row = GlobalData::getInstance()->getToolsItemInXml(entry.itemType);
    // The quality is read from the row below, so an id without one has to leave here, with its
    // frame hidden.
    if (!row) {
        frame->setVisible(false);
        return cell;
    }
    frame->setSpriteFrame(formatted("%02d.png", row->getQuality()));
    // Comes before the cardParent check, so a cell that opens no card still glows.
    if (row->getQuality() == ColorType::GOLD) itemEffect(icon);
    if (!cardParent) return cell;
    // The handler holds the screen weakly and the id by value: a tap after the screen is gone does
    // nothing, and the entry need not outlive this call.
    engine::WeakPtr<engine::Node> parent(cardParent);
    cell->addClickEventListener([parent, id = entry.itemType](ui::Widget*) {
        if (engine::Node* target = parent.get()) SetupTools::openCard(ItemType::Tools, id, target);
    });
    return cell;
}

}  // namespace mora::AchieveAwardCell
