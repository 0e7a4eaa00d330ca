/*
 * Runs the soul view: the worn souls on their slots and the whole soul bag in the list pane. A
 * slot tap sets wearRegion, which the cards opened from the list and the wear callback then use as
 * the target slot. The list is not filtered by slot, so it is the same whichever slot was tapped.
 * Slot nodes are kept in wearTable while the view is built, and the store's events redraw them or
 * the list afterwards.
 */
#include "src/game/role/RoleSoulLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/SoulPackageNode.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/role/WearPicture.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<RoleSoulLayer> RoleSoulLayer::create() {
    engine::RefPtr<RoleSoulLayer> layer(new RoleSoulLayer());
    layer->createLayerMenu();
    return layer;
}

void RoleSoulLayer::createLayerMenu() {
    loadLayout(kLayout);
    bindCharacter();
    onClick("Soul_Button", [this] { backToEquipment(); })->setPressedActionEnabled(true);
    bindSlotButtons([this](int slot) { return createWearNode(slot); },
                    [this](int slot) { onSlot(slot); });

    // Registered after the slots are bound, so a redraw finds its nodes in wearTable.
    listenCharacter();
    listen("Update_WearSoul", [this] { refreshWearSoul(); });
    // Also over the attribute pane and before any tap: the bag changed, so it is shown.
    listen("Update_Soul", [this] { refreshSoulList(); });
}

engine::RefPtr<engine::Node> RoleSoulLayer::createWearNode(int slot) {
    auto node = WearPicture::create();
    // The entry must be in place before drawSlot, which looks the node up by slot and draws
    // nothing when it is missing.
    wearTable[slot] = node.get();
    drawSlot(slot);
    return node;
}

void RoleSoulLayer::drawSlot(int slot) {
    auto it = wearTable.find(slot);
    // A slot without a node is skipped, which also covers wear being called before a slot was
    // chosen.
    if (it == wearTable.end()) return;
    WearPicture::showSoul(it->second, GlobalData::getInstance()->getWearSoul(slot));
}

void RoleSoulLayer::refreshWearSoul() {
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot) drawSlot(slot);
}

// A worn soul opens its card and an empty slot does not, but the list follows in both cases so
// that a soul can be picked for the slot.
void RoleSoulLayer::onSlot(int slot) {
    wearRegion = slot;
    if (const SoulItem* soul = GlobalData::getInstance()->getWearSoul(slot)) {
        auto card = SoulTipsLayer::create();
        card->createLayerMenu(SoulDataHandler::setSoulItem(*soul), SoulTipsMode::Worn, slot);
        addChild(card.get());
    }
    createSoulList();
}

void RoleSoulLayer::createSoulList() {
    GlobalData* store = GlobalData::getInstance();
    fillListPane(store->getSoulItemCount(), [this, store](int i) -> engine::RefPtr<ui::Button> {
        // The place in the list is the index in the soul bag, so 3 souls become cells 0, 1 and 2.
        // An index without a soul leaves a gap and does not shift the later cells.
        const SoulItem* soul = store->getSoulItem(i);
        return soul ? makeCell(i, *soul) : nullptr;
    });
}

engine::RefPtr<ui::Button> RoleSoulLayer::makeCell(int index, const SoulItem& soul) {
    auto cell =
        listCell(formatted("Soul_Cell_%d", index), index, SoulPackageNode::create(soul).get());
    cell->addClickEventListener([this, index](ui::Widget*) { openCard(index); });
    return cell;
}

void RoleSoulLayer::openCard(int index) {
    // Before a slot is chosen there is nowhere to wear the soul: the card would only send a
    // wear without a slot.
    if (wearRegion == WearRegion::NOTHING) return;
    // Fetched again at the tap, since the cell keeps just the index; if the bag no longer has a
    // soul there, no card opens.
    const SoulItem* soul = GlobalData::getInstance()->getSoulItem(index);
    if (!soul) return;
    auto card = SoulTipsLayer::create();
    card->createLayerMenu(SoulDataHandler::setSoulItem(*soul), SoulTipsMode::NotWorn, wearRegion);
    addChild(card.get());
}

void RoleSoulLayer::wear(int /*serverId*/) {
    drawSlot(wearRegion);
    showAttributePane();
}

// The tag is the slot. With 49 souls in a bag of 50 the request goes out, the slot's node is
// hidden at once and the list is rebuilt; with 50 nothing is sent and nothing changes on screen.
void RoleSoulLayer::unwear(int tag) {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    // A full soul bag takes nothing back: the service refuses, and its answer tells the player.
    if (!role || store->getSoulItemCount() >= role->getSoulCapacity()) return;
    store->takeoffSoul(tag);
    if (auto it = wearTable.find(tag); it != wearTable.end()) it->second->setVisible(false);
    createSoulList();
}

// Builds a new equipment view, which starts with no slot chosen and with the attribute pane
// showing.
void RoleSoulLayer::backToEquipment() {
    switchTo([] { return engine::RefPtr<engine::Node>(RoleLayer::create()); });
}

}  // namespace mora
