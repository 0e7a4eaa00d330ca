/*
 * Fills two panels from the gift handler's offers and redraws both whenever "Update_DiscountList"
 * comes. The screen never changes an offer itself: a purchase sends a request, its answer asks for
 * the offers again, and the handler's new list brings the new counts. Opening it requests nothing,
 * so whoever opens it has to send openDiscountShop through the handler, as the achievement screen
 * does.
 */
#include "src/game/gift/GiftPurchaseLayer.h"

#include <iterator>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/gift/GiftAchieveLayer.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/package/SetupTools.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<GiftPurchaseLayer> GiftPurchaseLayer::create() {
    engine::RefPtr<GiftPurchaseLayer> layer(new GiftPurchaseLayer());
    layer->createLayerMenu();
    return layer;
}

void GiftPurchaseLayer::createLayerMenu() {
    loadLayout(kLayout);
    // Left comes before right because updateView() pairs panels and offers by index; both belong
    // to the loaded layout and are not owned here.
    panels_[0] = seek<engine::Node>("Left_Panel");
    panels_[1] = seek<engine::Node>("Right_Panel");
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Achieve_Button", [this] { toAchievements(); })->setPressedActionEnabled(true);
    // The message is read from the store when the event fires, so the toast shows the latest text.
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg"), true); });
    listen("Update_DiscountList", [this] { updateView(); });
    // The count is not lowered here; the panels keep the old one until the refreshed offers
    // arrive.
    listen("Buy_DiscountItem", [] {
        if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestOpenDiscountShop();
    });
}

void GiftPurchaseLayer::updateView() {
    // Both panels are emptied before anything can return, so a list with one offer leaves the
    // right panel blank. The old buttons go too, and with them the ids and counts they captured.
    for (engine::Node* panel : panels_) panel->removeAllChildren();
    const GiftDataHandler* gifts = giftHandler.get();
    if (!gifts) return;
    const auto& offers = gifts->getDiscountItemList();
    // Bounded on both sides: a third offer is ignored, and a short list leaves the remaining
    // panels empty.
    for (size_t i = 0; i < offers.size() && i < std::size(panels_); ++i)
        fill(panels_[i], offers[i]);
}

void GiftPurchaseLayer::fill(engine::Node* panel, const DiscountEntry& offer) {
    auto node = ui::LayoutReader::load(kOfferLayout);
    panel->addChild(node.get());
    auto* main = seek<engine::Node>(node.get(), "Panel_Main");
    seek<ui::Text>(main, "Name_Label")->setString(offer.title);
    seek<ui::Text>(main, "Number_Label")->setString(formatted("限购数量 X%d", offer.number));
    seek<ui::Text>(main, "Original_Price")->setString(formatted("%d", offer.price));
    seek<ui::Text>(main, "Current_Price")->setString(formatted("%d", offer.discountPrice));
    auto* goods = seek<engine::Node>(main, "Item_Node");
    auto* icon = seek<engine::Sprite>(goods, "Tools_Sprite");
    auto* frame = seek<engine::Sprite>(goods, "Color_Sprite");
    const ToolsItem* item = offer.item.get();
    // Goods the tables lack show an empty frame and open no card.
    icon->setVisible(item != nullptr);
    frame->setVisible(item != nullptr);
    if (item) {
        // Tool 1020 of quality 3 takes the icon "1020.png" and the frame "03.png"; only the frame
        // number is padded to two digits.
        icon->setSpriteFrame(formatted("%d.png", item->getToolsId()));
        frame->setSpriteFrame(formatted("%02d.png", item->getQuality()));
        if (item->getQuality() == ColorType::GOLD) itemEffect(icon);
        // The card handler holds the screen weakly and does nothing once it is gone. The id is
        // copied, as the offer belongs to a list the handler will replace.
        engine::WeakPtr<engine::Node> self(this);
        seek<ui::Button>(main, "Item_Button")
            ->addClickEventListener([self, id = item->getToolsId()](ui::Widget*) {
                if (engine::Node* screen = self.get())
                    SetupTools::openCard(ItemType::Tools, id, screen);
            });
    }
    // Set up outside the block above, so goods without a tools row can still be bought. The button
    // keeps the offer's id and the count as drawn, and both stay fixed until the panel is filled
    // again.
    seek<ui::Button>(main, "Buy_Button")
        ->addClickEventListener(
            [this, id = offer.id, left = offer.number](ui::Widget*) { buy(id, left); });
}

void GiftPurchaseLayer::buy(int id, int left) {
    // The price is the service's to weigh against the gems; only the limit shows here.
    if (left == 0) {
        // A sold-out offer ends here with a tip and sends no request. Comparing with 0 is enough,
        // because the handler never stores a negative count.
        showRichTips(tipsType::System, "已售罄，期待0点刷新");
        return;
    }
    if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestBuyDiscountItem(id);
}

void GiftPurchaseLayer::toAchievements() {
    // The achievement screen starts to listen in create(), so its rows appear only if the answer
    // comes after the next line.
    if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestFinishAwardState();
    replaceWith(GiftAchieveLayer::create().get());
}

}  // namespace mora
