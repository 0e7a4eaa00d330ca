/*
 * Sets up the whole recharge screen inside create(), before the layer has a parent. The header is
 * bound to the layout first, then drawn at once and again on each Update_Vip. buildGrid() reads
 * the gem tiers a single time and gives each cell a button that starts the purchase by tier index.
 * The screen is left through the back button or by way of the VIP screen.
 */
#include "src/game/charge/ChargeLayer.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/charge/PurchaseStart.h"
#include "src/game/charge/VipLayer.h"

namespace mora {

namespace ui = engine::ui;

namespace {
constexpr int kColumns = 4;
// Up to three tiers fit into the lowest row, yet the panel is still divided into two, so the cells
// keep their height.
constexpr int kLeastRows = 2;
}  // namespace

engine::RefPtr<ChargeLayer> ChargeLayer::create() {
    engine::RefPtr<ChargeLayer> layer(new ChargeLayer());
    layer->createLayerMenu();
    return layer;
}

ChargeLayer::Place ChargeLayer::placeOf(int index) {
    // The + 1 counts a free slot at the right end of row 0, which is why that row holds three
    // tiers. Tier 0 gives row 0, column 2; tier 3 gives row 4 / 4 = 1, column 4 + 2 - 3 = 3; tier
    // 6 gives row 1, column 0.
    const int row = (index + 1) / kColumns;
    return {row, kColumns * row + 2 - index};
}

void ChargeLayer::createLayerMenu() {
    loadLayout(kLayout);
    header_.bind(layoutRoot());
    header_.draw();
    listen("Update_Vip", [this] { header_.draw(); });
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Vip_Button", [this] { toVip(); });
    onClick("GoVip_Button", [this] { toVip(); })->setPressedActionEnabled(true);
    buildGrid();
}

void ChargeLayer::toVip() {
    // The VIP screen takes this one's place on the parent.
    if (engine::Node* parent = getParent()) parent->addChild(VipLayer::create());
    // Comes last, so that the parent is read while this layer is still attached to it.
    close();
}

void ChargeLayer::buildGrid() {
    GlobalData* store = GlobalData::getInstance();
    auto* panel = seek<engine::Node>("Panel_Charge");
    std::vector<ChargeXmlData*> tiers;
    for (int i = 0; i < store->getChargeXmlCount(kKind); ++i) {
        ChargeXmlData* tier = store->getChargeXmlData(kKind, i);
        // Stopping at a gap, not skipping it, keeps the positions in tiers equal to the store's
        // indices, which startPurchase() is given.
        if (!tier) break;
        tiers.push_back(tier);
    }
    // Without tiers this asks for placeOf(-1), which gives row 0, and the minimum of two rows
    // applies.
    const int rows = std::max(kLeastRows, placeOf(static_cast<int>(tiers.size()) - 1).row + 1);
    const engine::Size size = panel->getContentSize();
    const float width = size.width / kColumns;
    const float height = size.height / static_cast<float>(rows);
    for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
        const ChargeXmlData& tier = *tiers[static_cast<size_t>(i)];
        auto cell = ui::LayoutReader::load(kNodeLayout);
        seek<engine::Sprite>(cell.get(), "Charge_Item")
            ->setSpriteFrame(formatted("charge_item%d.png", tier.getChargeId()));
        seek<ui::TextAtlas>(cell.get(), "GetGem_Label")
            ->setString(formatted("%d", tier.getGetGem()));
        seek<ui::Text>(cell.get(), "GiveGem_Label")
            ->setString(formatted("送元宝%d", tier.getGiveGem()));
        seek<ui::TextBMFont>(cell.get(), "Money_Label")
            ->setString(formatted("¥%d", tier.getMoney()));
        seek<engine::Node>(cell.get(), "Double_Title")
            ->setVisible(tier.getDoubleGive() != 0 && !store->isInOrderList(tier.getChargeCode()));
        auto* buy = seek<ui::Button>(cell.get(), "Buy_Button");
        buy->setTag(i);
        buy->setPressedActionEnabled(true);
        buy->addClickEventListener([i](ui::Widget*) { startPurchase(kKind, i); });
        const Place place = placeOf(i);
        // The half step puts the cell at the middle of its slot: in a panel 800 wide a column
        // takes 200, and column 2 lies at 500.
        cell->setPosition((static_cast<float>(place.column) + 0.5f) * width,
                          (static_cast<float>(place.row) + 0.5f) * height);
        panel->addChild(cell);
    }
}

}  // namespace mora
