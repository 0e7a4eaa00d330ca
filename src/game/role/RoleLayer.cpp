/*
 * Runs the equipment view: a slot tap opens the card of the worn piece, if there is one, and lists
 * the bag pieces for that kind of slot. The tap is remembered in wearRegion and regionType, which
 * the card's callbacks and the bag event read later to know what to redraw. What is drawn comes
 * from GlobalData. wearTable and newTipTable hold the slot nodes and badges by slot, and both are
 * filled before the listeners are registered.
 */
#include "src/game/role/RoleLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/game/package/EquipNode.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/game/role/WearPicture.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Left and right slots share one type, so a tap on either ring lists the same rings. The five
// single slots return their own number, which requires WearRegion and RegionType to agree on those
// values. Anything else, such as the -1 before the first tap, gives ALL, for which createEquipList
// shows an empty list.
int regionTypeOf(int slot) {
    switch (slot) {
        case WearRegion::LWRIST:
        case WearRegion::RWRIST:
            return RegionType::WRIST;
        case WearRegion::LRING:
        case WearRegion::RRING:
            return RegionType::RING;
        case WearRegion::WEAPON:
        case WearRegion::BREASTPLATE:
        case WearRegion::HELMET:
        case WearRegion::SHOE:
        case WearRegion::NECKLACE:
            return slot;
        default:
            return RegionType::ALL;
    }
}

void setBadge(engine::Node* badge, bool shown) {
    if (shown) {
        showNewTipsEffect(badge);
    } else {
        hideNewTipsEffect(badge);
    }
}

}  // namespace

engine::RefPtr<RoleLayer> RoleLayer::create() {
    engine::RefPtr<RoleLayer> layer(new RoleLayer());
    layer->createLayerMenu();
    return layer;
}

void RoleLayer::createLayerMenu() {
    loadLayout(kLayout);
    bindCharacter();
    onClick("Soul_Button", [this] { onSoul(); })->setPressedActionEnabled(true);
    bindSlots();

    listenCharacter();
    listen("Update_Wear", [this] { refreshWearEquip(); });
    // Also over the attribute pane and before any tap, as the screen always did: idle
    // drops raise it whenever the bag changes.
    listen("Update_Equip", [this] { refreshEquipList(); });
}

void RoleLayer::bindSlots() {
    GlobalData* store = GlobalData::getInstance();
    bindSlotButtons([this](int slot) { return createWearNode(slot); },
                    [this](int slot) { onSlot(slot); });
    // Runs after bindSlotButtons, because slotButton finds just the buttons bound there.
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot) {
        auto* badge = seek<engine::Sprite>(slotButton(slot), "Tips_Effect");
        newTipTable[slot] = badge;
        // At the build the badge says whether something fits, worn slot or not.
        setBadge(badge, store->checkHaveCanWearEquipByRegion(slot));
    }
}

engine::RefPtr<engine::Node> RoleLayer::createWearNode(int slot) {
    auto node = WearPicture::create();
    wearTable[slot] = node.get();
    // No badge yet: newTipTable gets its entry for this slot after the nodes are made, and asking
    // for it here would hand a null badge to setBadge.
    drawSlot(slot, false);
    return node;
}

// On a redraw the badge marks an empty slot that some bag piece fits, so a filled slot loses it
// even when the bag holds another fitting piece.
void RoleLayer::drawSlot(int slot, bool redrawBadge) {
    const EquipItem* item = GlobalData::getInstance()->getWearEquip(slot);
    if (redrawBadge)
        setBadge(newTipTable[slot],
                 !item && GlobalData::getInstance()->checkHaveCanWearEquipByRegion(slot));
    WearPicture::showEquip(wearTable[slot], item);
}

void RoleLayer::refreshWearEquip() {
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot) drawSlot(slot, true);
}

void RoleLayer::onSlot(int slot) {
    // Set first, whether or not something is worn: the cards opened from the list and wear both go
    // by it.
    wearRegion = slot;
    if (GlobalData::getInstance()->getWearEquip(slot)) {
        auto card = EquipTipsLayer::create();
        card->createWithSmeltingVisible(0, slot, EquipTipsMode::Wear, -1);
        addChild(card.get());
    }
    regionType = regionTypeOf(slot);
    createEquipList(regionType);
}

void RoleLayer::createEquipList(int type) {
    GlobalData* store = GlobalData::getInstance();
    // The filter has to run before the cells are made, since they read its result by position
    // through getFilterEquipListTag. ALL or below skips the filter and leaves the list empty.
    const int count = type <= RegionType::ALL
                          ? 0
                          : store->filterEquipListForOccupationAndRegion(store->getRoleJob(), type);
    fillListPane(count, [this, store](int i) -> engine::RefPtr<ui::Button> {
        // A place in the filtered list is not a place in the bag: the first cell may stand for bag
        // piece 7. The cell's tag and its card use the bag index.
        const int bagIndex = store->getFilterEquipListTag(i);
        EquipItem* item = store->getEquipItem(bagIndex);
        if (!item) return nullptr;
        return makeCell(i, bagIndex, *item);
    });
}

engine::RefPtr<ui::Button> RoleLayer::makeCell(int position, int bagIndex, EquipItem& item) {
    auto cell = listCell(formatted("Equip_Cell_%d", position), bagIndex,
                         EquipNode::create(item, EquipNode::ownLook(item)).get());
    // Captures the index and not the item, whose reference may no longer hold when the tap comes.
    cell->addClickEventListener([this, bagIndex](ui::Widget*) { openCard(bagIndex); });
    return cell;
}

void RoleLayer::openCard(int bagIndex) {
    auto card = EquipTipsLayer::create();
    // The slot goes along with the piece because a ring or wrist piece alone does not tell left
    // from right.
    card->createLayerMenu(bagIndex, wearRegion, EquipTipsMode::Package, -1);
    addChild(card.get());
}

// Goes by the slot last tapped and leaves the id unused, then returns the player to the
// attributes.
void RoleLayer::wear(int /*serverId*/) {
    drawSlot(wearRegion, true);
    showAttributePane();
}

// The tag is the slot. Its node is hidden at once, without waiting for "Update_Wear", and the
// badge asks just whether something fits, as the slot counts as empty now. A bag of 40 with 40
// pieces stops before any of this.
void RoleLayer::takeoff(int tag) {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    // A full bag takes nothing back: the service refuses, and its answer tells the player.
    if (!role || store->getEquipItemCount() >= role->getPackageCapacity()) return;
    store->takeoffEquip(tag);
    wearTable[tag]->setVisible(false);
    setBadge(newTipTable[tag], store->checkHaveCanWearEquipByRegion(tag));
    createEquipList(regionTypeOf(wearRegion));
}

void RoleLayer::onSoul() {
    OpenCheck gate = checkOpen(openKey::Soul);
    if (!gate.open) {
        showRichTips(tipsType::Open, gate.message);
        return;
    }
    // The soul view returns by making a new RoleLayer, so the slot chosen here is not kept across
    // the switch.
    switchTo([] { return engine::RefPtr<engine::Node>(RoleSoulLayer::create()); });
}

}  // namespace mora
