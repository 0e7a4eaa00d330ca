#pragma once
// The mall: the catalogue of the shop handler in a grid of three to a row, each cell with
// the item's icon, name and price, the gems held, the artifact tab (not open yet) and the
// way to recharge. A cell opens the purchase popup for its item, its icon the detail popup;
// both open over the mall. While the mall is open it keeps the gem count current and
// announces each purchase that arrives.
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/shop/MallItem.h"
#include "src/ScreenLayer.h"

namespace mora {

class ShopItemLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/shop/ShopItemScene";
    static constexpr const char* kCellLayout = "ui/shop/MallItemNode";
    static constexpr const char* kCellFrame = "package_subbox.png";
    static constexpr int kColumns = 3;
    static constexpr float kGridWidth = 770;
    static constexpr float kCellHeight = 128;
    static constexpr float kRowGap = 30;
    static constexpr int kPopupZOrder = 10;

    // Built at once, before the open-shop answer; the caller adds it to itself.
    static engine::RefPtr<ShopItemLayer> create();

    engine::ui::ScrollView* itemScroll() const { return scroll_; }

protected:
    ShopItemLayer() = default;

private:
    void createLayerMenu();
    void buildGrid();
    engine::RefPtr<engine::ui::Button> makeCell(int index, MallItem* item);
    void openPurchase(MallItem* item);
    void openDetail(MallItem* item);
    void onRecharge();
    void showGems();
    void onGetItemMsg();

    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* gems_ = nullptr;
};

}  // namespace mora
