/*
 * Turns one award entry into a button for an award list. The bare button, with icon and count,
 * comes from shell, and make completes it with a quality frame and a tap that opens the entry's
 * card. The frame number decides whether there is a cell: frameOf looks the entry up in the
 * tables, and when it finds nothing make logs the entry and returns null, so callers must test the
 * result before adding it to a list.
 */
#include "src/game/activity/ActivityAwardCell.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/SetupTools.h"
#include "src/game/shop/ToolsIcon.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora::ActivityAwardCell {
namespace {

namespace ui = engine::ui;

constexpr int kGoldFrame = ColorType::GOLD;

// The quality frame's number of the entry; nothing when its row is missing.
std::optional<int> frameOf(const AwardItem& item, const Options& options, engine::Node* icon) {
    GlobalData* store = GlobalData::getInstance();
    switch (item.itemType) {
        case ItemType::Special:
            return kGoldFrame;
        case ItemType::Tools: {
            const ToolsItem* row = store->getToolsItemInXml(item.itemId);
            if (!row) return std::nullopt;
            // The lookup also decorates the icon, so calling it twice for one cell would apply the
            // effect twice.
            if (row->getQuality() == kGoldFrame) itemEffect(icon);
            return row->getQuality();
        }
        case ItemType::Equip: {
            const EquipItem* row = store->getEquipItemInXml(item.itemId);
            if (!row) return std::nullopt;
            equipEffect(row, icon);
            return options.equipTemplateColor ? row->getColor() : kGoldFrame;
        }
        case ItemType::Soul: {
            SoulDataHandler* souls = soulHandler.get();
            // Without a soul handler the entry is treated like one whose row is missing, and the
            // cell is dropped.
            auto entry = souls ? souls->getSoulInXmlForId(item.itemId) : std::nullopt;
            if (!entry) return std::nullopt;
            return entry->grade;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

engine::RefPtr<ui::Button> shell(int iconId, int count) {
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    auto node = ui::LayoutReader::load(kItemNodeLayout);
    cell->addChild(node.get());
    ui::seek<engine::Sprite>(node.get(), "Tools_Sprite")
        ->setSpriteFrame(formatted("%d.png", iconId));
    ui::seek<ui::Text>(node.get(), "Number_Label")->setString(formatted("%d", count));
    cell->setSwallowTouches(false);
    return cell;
}

engine::RefPtr<ui::Button> make(const AwardItem& item, const Options& options,
                                engine::Node* cardParent) {
    auto cell = shell(item.itemId, item.itemCount);
    auto* icon = ui::seek<engine::Sprite>(cell.get(), "Tools_Sprite");
    const std::optional<int> frame = frameOf(item, options, icon);
    if (!frame) {
        engine::log("ActivityAwardCell: no cell for %d#%d", item.itemType, item.itemId);
        return nullptr;
    }
    // The frame number is padded to two digits: frame 3 becomes "03.png".
    ui::seek<engine::Sprite>(cell.get(), "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", *frame));
    // shell writes the count for every kind of entry, so equipment has it hidden here, not left
    // blank.
    ui::seek<ui::Text>(cell.get(), "Number_Label")->setVisible(item.itemType != ItemType::Equip);

    // Tools, equipment and souls open their cards; gold, gems and the other specials none.
    if (!cardParent || !SetupTools::opensACard(item.itemType)) return cell;
    // The listener holds the screen weakly: it neither keeps a closed screen alive nor calls into
    // one that is gone, and a tap then does nothing.
    engine::WeakPtr<engine::Node> parent(cardParent);
    cell->addClickEventListener([parent, type = item.itemType, id = item.itemId](ui::Widget*) {
        if (engine::Node* target = parent.get()) SetupTools::openCard(type, id, target);
    });
    return cell;
}

}  // namespace mora::ActivityAwardCell
