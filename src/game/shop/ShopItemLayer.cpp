/*
 * Builds the mall in one pass and then reacts to taps and events. createLayerMenu finds the labels
 * and the scroll view before showGems and buildGrid use them. The cells are made once from the
 * handler's catalogue and show no purchases left, so a late open-shop answer needs no redraw here;
 * the purchase popup reads that count when it opens. Purchase events lead back to the store, from
 * which the gem label and the toast take their values.
 */
#include "src/game/shop/ShopItemLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "native/store/GlobalData.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/shop/BuyItemLayer.h"
#include "src/game/shop/ItemDetailLayer.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/shop/ToolsIcon.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<ShopItemLayer> ShopItemLayer::create() {
    engine::RefPtr<ShopItemLayer> layer(new ShopItemLayer());
    layer->createLayerMenu();
    return layer;
}

void ShopItemLayer::createLayerMenu() {
    loadLayout(kLayout);

    auto* panel = seek<engine::Node>("Main_Panel");
    gems_ = seek<ui::Text>(panel, "Gold_Label");
    scroll_ = seek<ui::ScrollView>(panel, "Item_Scroll");
    showGems();
    buildGrid();

    onClick("Artifact_Button", [] {
        showRichTips(tipsType::System, "暂未开放");
    })->setPressedActionEnabled(true);
    onClick("Recharge_Button", [this] { onRecharge(); })->setPressedActionEnabled(true);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    listen("Buy_Item", [this] { showGems(); });
    listen("Get_Item_Msg", [this] { onGetItemMsg(); });
}

void ShopItemLayer::buildGrid() {
    ShopDataHandler* shop = shopHandler.get();
    const int count = shop ? shop->getItemCount() : 0;
    // Rounds up: 7 items give (7 + 2) / 3 = 3 rows, and none give 0.
    const int rows = (count + kColumns - 1) / kColumns;
    const float rowPitch = kCellHeight + 2 * kRowGap;
    // Three rows need 188 * 3 - 30 = 534. Without rows the formula would give -30, so the layout's
    // own inner size stays.
    if (rows > 0)
        scroll_->setInnerContainerSize(engine::Size(kGridWidth, rowPitch * rows - kRowGap));
    // Measured from the inner area as it stands: a short grid hangs from the view's top.
    const float top = scroll_->getInnerContainerSize().height;
    const float third = scroll_->getContentSize().width / kColumns;
    for (int i = 0; i < count; ++i) {
        MallItem* item = shop->getMallItem(i);
        if (!item) continue;
        const int column = i % kColumns, row = i / kColumns;
        auto cell = makeCell(i, item);
        // Anchored at the bottom centre: x is the middle of the column's third, y the cell's lower
        // edge.
        cell->setAnchorPoint(engine::Vec2(0.5f, 0));
        // Item 6 of 7 is in column 0, row 2: 534 - (3 * 158 + 2 * 30) = 0, so the last row rests
        // on the bottom of the inner area.
        cell->setPosition(third * (static_cast<float>(column) + 0.5f),
                          top - (static_cast<float>(row + 1) * (kCellHeight + kRowGap) +
                                 static_cast<float>(row) * kRowGap));
        scroll_->getInnerContainer()->addChild(cell.get());
    }
    scroll_->jumpToTop();
}

engine::RefPtr<ui::Button> ShopItemLayer::makeCell(int index, MallItem* item) {
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setName("Mall_Cell_" + std::to_string(index));
    auto node = ui::LayoutReader::load(kCellLayout);
    cell->addChild(node);

    showToolsIcon(seek<engine::Sprite>(node.get(), "Tools_Sprite"),
                  seek<engine::Sprite>(node.get(), "Color_Sprite"), item->getMallItemId(),
                  item->getQuality());
    auto* name = seek<ui::Text>(node.get(), "Name_Label");
    name->setString(item->getName());
    // A quality without a colour leaves the name in the layout's colour.
    if (auto color = colorType(item->getQuality())) name->setTextColor(*color);
    seek<ui::Text>(node.get(), "Number_Label")->setString(std::to_string(item->getPrice()));

    // Both callbacks hold their own reference, so the item lives as long as they do, even if the
    // handler lets its catalogue go.
    engine::RefPtr<MallItem> kept(item);
    seek<ui::Button>(node.get(), "Item_Button")->addClickEventListener([this, kept](ui::Widget*) {
        openDetail(kept.get());
    });
    cell->addClickEventListener([this, kept](ui::Widget*) { openPurchase(kept.get()); });
    return cell;
}

void ShopItemLayer::openPurchase(MallItem* item) {
    auto popup = BuyItemLayer::create();
    popup->createLayerMenu(item);
    addChild(popup.get(), kPopupZOrder);
}

void ShopItemLayer::openDetail(MallItem* item) {
    auto popup = ItemDetailLayer::create();
    popup->createLayerMenu(item);
    addChild(popup.get(), kPopupZOrder);
}

void ShopItemLayer::onRecharge() {
    // The recharge screen takes the mall's place on the parent.
    if (engine::Node* parent = getParent()) parent->addChild(ChargeLayer::create());
    // Closing comes last, because getParent above needs the mall still attached.
    close();
}

void ShopItemLayer::showGems() {
    gems_->setString(std::to_string(GlobalData::getInstance()->getRoleGem()));
}

// The entry comes in the form 1#1020|4, item 1020 four times; the true selects the purchase toast
// instead of the one for received items.
void ShopItemLayer::onGetItemMsg() {
    showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg"), true);
}

}  // namespace mora
