#pragma once
// The limited discount shop: the first two of the day's offers, one in each of its panels,
// with the pieces left to buy, both prices and the goods, whose button opens the tools card.
// A purchase's answer ("Buy_DiscountItem") makes it ask for the offers again, and
// "Update_DiscountList" draws both panels anew; the goods' message shows the purchase
// toast. The tab button hands over to the achievements.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/gift/DiscountEntry.h"

namespace mora {

class GiftPurchaseLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/gift/PurchaseScene";
    static constexpr const char* kOfferLayout = "ui/gift/PurchaseNode";

    static engine::RefPtr<GiftPurchaseLayer> create();

    void clear() { close(); }

private:
    GiftPurchaseLayer() = default;
    void createLayerMenu();
    void updateView();
    void fill(engine::Node* panel, const DiscountEntry& offer);
    void buy(int id, int left);
    void toAchievements();

    engine::Node* panels_[2] = {nullptr, nullptr};
};

}  // namespace mora
