/*
 * Builds a shop cell as one large button with the layout inside it. make() compares the family
 * level with the slot and either fills in the lock texts or has showGoods() draw the offer and
 * attaches the two callbacks. The offer is read only during the call, so it need not outlive the
 * cell.
 */
#include "src/game/family/FamilyShopCell.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Formatted.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/shop/ToolsIcon.h"

namespace mora::FamilyShopCell {
namespace {

namespace ui = engine::ui;

// Equipment of the shop always wears the gold frame.
constexpr int kEquipFrame = 5;

template <class T>
T* part(engine::Node* node, const std::string& name) {
    return ui::seek<T>(node, name);
}

void showGoods(engine::Node* node, const FamilyShopEntry& offer) {
    auto* icon = part<engine::Sprite>(node, "Tools_Sprite");
    auto* frame = part<engine::Sprite>(node, "Color_Sprite");
    const FamilyGoods& goods = offer.itemInfo;
    // The kind of row held by the variant picks the look. The first two branches dereference
    // itemId unchecked, so whoever fills FamilyGoods has to set it whenever item holds a row.
    if (const auto* tools = std::get_if<engine::RefPtr<ToolsItem>>(&goods.item)) {
        showToolsIcon(icon, frame, *goods.itemId, (*tools)->getQuality());
    } else if (std::holds_alternative<engine::RefPtr<EquipItem>>(goods.item)) {
        icon->setSpriteFrame(formatted("%d.png", *goods.itemId));
        // The two-digit format turns frame 5 into "05.png".
        frame->setSpriteFrame(formatted("%02d.png", kEquipFrame));
    } else {
        icon->setSpriteFrame(kUnknownIcon);
        frame->setVisible(false);
    }
    part<ui::Text>(node, "Name_Label")->setString(goodsName(goods));
    part<ui::Text>(node, "Number_Label")
        ->setString(goods.itemCount ? formatted("%d", *goods.itemCount) : std::string());
    part<ui::Text>(node, "Cost_Label")->setString(formatted("%d", offer.contribute));
}

}  // namespace

const std::string& goodsName(const FamilyGoods& goods) {
    // The function returns a reference, so the empty name has to be static to stay valid after the
    // return.
    static const std::string none;
    if (const auto* tools = std::get_if<engine::RefPtr<ToolsItem>>(&goods.item))
        return (*tools)->getName();
    if (const auto* equip = std::get_if<engine::RefPtr<EquipItem>>(&goods.item))
        return (*equip)->getName();
    return none;
}

engine::RefPtr<ui::Button> make(const FamilyShopEntry& offer, int slot, int familyLevel,
                                std::function<void()> onIcon, std::function<void()> onCell) {
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setScale9Enabled(true);
    cell->setContentSize(engine::Size(kWidth, kHeight));
    cell->setAnchorPoint(engine::Vec2(0, 0));
    cell->setName(formatted("Shop_Cell_%d", slot));
    auto node = ui::LayoutReader::load(kLayout);
    cell->addChild(node);

    auto* lock = part<engine::Node>(node.get(), "Lock_Sprite");
    auto* content = part<ui::Widget>(node.get(), "Content_Panel");
    // Slot n opens at family level n: at level 3, slots 1 to 3 are open and slot 4 is locked.
    const bool open = familyLevel >= slot;
    lock->setVisible(!open);
    content->setVisible(open);
    // A locked cell returns before any listener is attached, so neither callback can run. A slot
    // missing from a text table gets an empty label.
    if (!open) {
        part<ui::Text>(lock, "Open_Label")
            ->setString(std::string(familyLockOpenInfo.lookup(slot).value_or("")));
        part<ui::Text>(lock, "Info_Label")
            ->setString(std::string(familyLockInfo.lookup(slot).value_or("")));
        return cell;
    }
    // Touches on the panel go through to the cell; the icon's button takes its own.
    content->setTouchEnabled(false);
    showGoods(node.get(), offer);
    part<ui::Button>(node.get(), "Item_Button")
        ->addClickEventListener([onIcon = std::move(onIcon)](ui::Widget*) { onIcon(); });
    cell->addClickEventListener([onCell = std::move(onCell)](ui::Widget*) { onCell(); });
    return cell;
}

}  // namespace mora::FamilyShopCell
