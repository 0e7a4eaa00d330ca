#pragma once
// The purchase popup of a mall item: the item, the purchases left today as the shop handler
// knew them when the popup opened, a count stepper capped at that value and the total. Buy
// sends the count and leaves the popup open; the answer that the purchase went through
// counts the shop handler's value down and closes it. A refusal comes back as an error tip
// and leaves both as they are.
//
// When the handler has no count for the item (0: the open-shop answer has not come, or
// nothing is left), the stepper caps at the item's daily limit, so the count never drops
// to 0; the service refuses what is not left.
#include "engine/ui/Text.h"
#include "native/shop/MallItem.h"
#include "src/ScreenLayer.h"

namespace mora {

class BuyItemLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/shop/BuyItemLayer";

    // An empty popup; the opener calls createLayerMenu and adds it to itself.
    static engine::RefPtr<BuyItemLayer> create();

    void createLayerMenu(MallItem* mallItem);

protected:
    BuyItemLayer() = default;

private:
    // The value the stepper caps at and the purchase counts down from; a count below 0,
    // which no service sends, is taken like 0.
    int leftBase() const;
    void step(int by);
    void showCount();
    void sendPurchase();
    void onBought();

    engine::RefPtr<MallItem> item_;
    int leftAtOpen_ = 0;
    int count_ = 1;
    int countSent_ = 0;
    engine::ui::Text* number_ = nullptr;
    engine::ui::Text* total_ = nullptr;
};

}  // namespace mora
