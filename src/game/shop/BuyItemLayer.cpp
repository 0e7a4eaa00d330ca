/*
 * Runs the purchase popup from layout to answer. createLayerMenu fills the widgets, takes the
 * count of purchases left and starts at one; the step buttons move count_ between 1 and leftBase()
 * and redraw both labels; Enter_Button sends. countSent_ ties a request to its answer: it is 0
 * until something was sent. createLayerMenu has to run first, since the other methods use the
 * item_, number_ and total_ it sets.
 */
#include "src/game/shop/BuyItemLayer.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/shop/ToolsIcon.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<BuyItemLayer> BuyItemLayer::create() {
    return engine::RefPtr<BuyItemLayer>(new BuyItemLayer());
}

void BuyItemLayer::createLayerMenu(MallItem* mallItem) {
    item_ = mallItem;
    loadLayout(kLayout);
    auto* panel = seek<engine::Node>("Panel_Main");

    const int id = item_->getMallItemId();
    auto* itemNode = seek<engine::Node>(panel, "ItemNode");
    // Every catalogue id has a tools row; should one be missing, the entry's own texts serve.
    const ToolsItem* row = GlobalData::getInstance()->getToolsItemInXml(id);
    showToolsIcon(seek<engine::Sprite>(itemNode, "Tools_Sprite"),
                  seek<engine::Sprite>(itemNode, "Color_Sprite"), id,
                  row ? row->getQuality() : item_->getQuality());
    seek<ui::Text>(itemNode, "Name_Label")->setString(row ? row->getName() : item_->getName());

    ShopDataHandler* shop = shopHandler.get();
    leftAtOpen_ = shop ? shop->getLeftCountById(id) : 0;
    seek<ui::Text>(panel, "Limit_Label")->setString(std::to_string(leftAtOpen_));
    number_ = seek<ui::Text>(panel, "Number_Label");
    total_ = seek<ui::Text>(panel, "Price_Label");
    showCount();

    onClick("Add_Button", [this] { step(1); });
    onClick("Add_Ten_Button", [this] { step(10); });
    onClick("Minus_Button", [this] { step(-1); });
    onClick("Enter_Button", [this] { sendPurchase(); });
    for (const char* name : {"Close_Button", "Cancel_Button"}) onClick(name, [this] { close(); });
    listen("Buy_Item_Count", [this] { onBought(); });
}

// With 12 left the cap is 12; with 0 left and a daily limit of 20 it is 20. A limit of 0 still
// gives 1, so the cap is not below the stepper's lower bound.
int BuyItemLayer::leftBase() const {
    return leftAtOpen_ > 0 ? leftAtOpen_ : std::max(item_->getBuyLimit(), 1);
}

void BuyItemLayer::step(int by) {
    const int cap = leftBase();
    // Comparing with cap - by avoids adding before the check. Cap 12, count 11, by 10: 11 >= 2, so
    // the count becomes 12.
    count_ = by > 0 ? (count_ >= cap - by ? cap : count_ + by) : std::max(count_ + by, 1);
    showCount();
}

void BuyItemLayer::showCount() {
    number_->setString(std::to_string(count_));
    total_->setString(formatted("%lld", static_cast<long long>(item_->getPrice()) * count_));
}

void BuyItemLayer::sendPurchase() {
    // Kept apart from count_, which the stepper can still move before the answer comes.
    countSent_ = count_;
    TranscodingSend::getInstance()->buyItem(item_->getMallItemId(), countSent_);
}

void BuyItemLayer::onBought() {
    // A purchase this popup did not send (one of a popup closed before its answer came)
    // says nothing about this item.
    if (countSent_ == 0) return;
    if (ShopDataHandler* shop = shopHandler.get())
        shop->updateLeftCountById(item_->getMallItemId(), leftBase() - countSent_);
    close();
}

}  // namespace mora
