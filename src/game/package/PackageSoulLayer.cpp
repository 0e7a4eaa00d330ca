/*
 * Shows the soul bag with one numbering throughout: with no filter here, grid position, cell tag
 * and store index are the same number. "Update_Soul" runs filter, which reads the count and
 * capacity afresh and rebuilds the grid through makeCell. A tap goes from the cell's index to the
 * store and then, through an entry made by SoulDataHandler, to the card. Requests to expand the
 * bag leave through the shared soulHandler, not from this class directly.
 */
#include "src/game/package/PackageSoulLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/AllResolveLayer.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageToolsLayer.h"
#include "src/game/package/SoulPackageNode.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

}  // namespace

engine::RefPtr<PackageSoulLayer> PackageSoulLayer::create() {
    engine::RefPtr<PackageSoulLayer> layer(new PackageSoulLayer());
    layer->build();
    return layer;
}

void PackageSoulLayer::build() {
    loadLayout(kLayout);
    // Must come before the filter call at the end of build, which needs the grid and the label.
    bindGrid([this](int k) { return makeCell(k); });

    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Equip_Button", [this] {
        replaceWith([] { return PackageEquipLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Tools_Button", [this] {
        replaceWith([] { return PackageToolsLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Capacity_Button", [this] { onCapacity(); })->setPressedActionEnabled(true);
    onClick("AllResolve_Button", [this] {
        addChild(AllResolveLayer::create().get());
    })->setPressedActionEnabled(true);

    listen("Update_Soul", [this] { filter(); });
    // The message is read from the store when the event arrives. The closure holds nothing of the
    // tab.
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    filter();
}

void PackageSoulLayer::filter() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    const int count = store->getSoulItemCount();
    // The same count serves the label and the grid, so 30 souls with capacity 100 give "30/100"
    // and 30 positions. Missing role data shows capacity 0.
    showBag(count, role ? role->getSoulCapacity() : 0, count, true);
}

// The index stands in for the soul in the closure, so the soul pointer is used just while the cell
// is being filled. Null ends the grid's loading pass.
engine::RefPtr<engine::Node> PackageSoulLayer::makeCell(int index) {
    const SoulItem* soul = GlobalData::getInstance()->getSoulItem(index);
    if (!soul) return nullptr;
    auto cell = BagGrid::cellButton("Soul", index);
    cell->setTag(index);
    cell->addChild(SoulPackageNode::create(*soul).get());
    cell->addClickEventListener([this, index](ui::Widget*) { openCard(index); });
    return cell;
}

void PackageSoulLayer::openCard(int index) {
    // The entry is made now, so the card shows the soul as the store holds it at the tap.
    const SoulItem* soul = GlobalData::getInstance()->getSoulItem(index);
    // If the store has no soul at this index any more, the tap does nothing.
    if (!soul) return;
    auto card = SoulTipsLayer::create();
    // The card receives what setSoulItem returns, not the bag index, so it is not tied to a
    // position that may shift when the bag changes.
    card->createLayerMenu(SoulDataHandler::setSoulItem(*soul), SoulTipsMode::Package);
    addChild(card.get());
}

void PackageSoulLayer::onCapacity() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    openCapacityDialog(role ? role->getSoulCapacity() : 0, [] {
        // The handler is fetched when the player confirms, not when the dialog opens; if there is
        // none then, no request is sent.
        if (SoulDataHandler* souls = soulHandler.get()) souls->requestExpandSoulPackage();
    });
}

}  // namespace mora
