/*
 * Shows the equipment bag through one path: opening the tab, an "Update_Equip" event, the filter
 * panel and the equipment card all end in filter. That stores the filter, has the store work out
 * the matching pieces and rebuilds the grid, which calls makeCell for each position it loads. Two
 * numberings run side by side: the grid counts view positions, while the store and the card use
 * bag indices.
 */
#include "src/game/package/PackageEquipLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/game/package/AllSaleLayer.h"
#include "src/game/package/EquipNode.h"
#include "src/game/package/FilterLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/package/PackageToolsLayer.h"
#include "src/moraDefine.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<PackageEquipLayer> PackageEquipLayer::create() {
    engine::RefPtr<PackageEquipLayer> layer(new PackageEquipLayer());
    layer->build();
    return layer;
}

void PackageEquipLayer::build() {
    loadLayout(kLayout);
    bindGrid([this](int k) { return makeCell(k); });

    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Tools_Button", [this] {
        replaceWith([] { return PackageToolsLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Soul_Button", [this] {
        replaceWith([] { return PackageSoulLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Filter_Button", [this] {
        addChild(FilterLayer::create().get());
    })->setPressedActionEnabled(true);
    onClick("AllSale_Button", [this] {
        addChild(AllSaleLayer::create().get());
    })->setPressedActionEnabled(true);
    onClick("Capacity_Button", [this] { onCapacity(); })->setPressedActionEnabled(true);

    // Bag indices change with the bag: every change shows the whole bag again.
    listen("Update_Equip", [this] { filter(FilterType::NO_FLITER, 0, true); });
    filter(FilterType::NO_FLITER, 0, true);
}

// The filter fields and the store's list must be ready before showBag, because the rebuild calls
// makeCell at once. With 40 pieces, 7 of them matching, and capacity 100, the label reads "40/100"
// and the grid gets 7 positions.
void PackageEquipLayer::filter(int filterType, int filterId, bool toTop) {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    filterType_ = filterType;
    filterId_ = filterId;
    int positions = store->getEquipItemCount();
    if (filterType == FilterType::REGION) positions = store->filterEquipListForRegion(filterId);
    if (filterType == FilterType::COLOR) positions = store->filterEquipListForColor(filterId);
    // Without role data the capacity shows as 0.
    showBag(store->getEquipItemCount(), role ? role->getPackageCapacity() : 0, positions, toTop);
}

engine::RefPtr<engine::Node> PackageEquipLayer::makeCell(int position) {
    GlobalData* store = GlobalData::getInstance();
    // Unfiltered, position and bag index are the same; filtered, position 2 may be bag index 17.
    // The cell is then named "Equip_Cell_2" but carries tag 17.
    const int bagIndex =
        filterType_ == FilterType::NO_FLITER ? position : store->getFilterEquipListTag(position);
    EquipItem* item = store->getEquipItem(bagIndex);
    // An empty result ends the grid's loading pass at this position.
    if (!item) return nullptr;
    auto cell = BagGrid::cellButton("Equip", position);
    cell->setTag(bagIndex);
    auto content = EquipNode::create(*item, EquipNode::bagLook(*item));
    cell->addChild(content.get());
    // Keeps the index rather than the item pointer, which might not outlast a change of the bag.
    // The index is good until the bag changes, and "Update_Equip" then replaces the cells.
    cell->addClickEventListener([this, bagIndex](ui::Widget*) { openCard(bagIndex); });
    return cell;
}

void PackageEquipLayer::openCard(int bagIndex) {
    auto card = EquipTipsLayer::create();
    // The card is filled before it joins the tab. It gets the bag index, not the view position, so
    // it opens the right piece under a filter too.
    card->createLayerMenu(bagIndex, WearRegion::NOTHING, EquipTipsMode::Package, -1);
    addChild(card.get());
}

void PackageEquipLayer::onCapacity() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    // The send action captures nothing, so confirming does not depend on this tab's state.
    openCapacityDialog(role ? role->getPackageCapacity() : 0,
                       [] { TranscodingSend::getInstance()->expandPackage(); });
}

}  // namespace mora
