/*
 * Supplies the equipment half of the sheet to PlayerView: its fill() calls createWearNode for each
 * slot, and its buttons call onSlot and onToggle. The player type chosen at creation decides at
 * each of these steps whether the own or the other player's pieces are read from the store.
 */
#include "src/game/arena/PlayerLayer.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/game/arena/PlayerSoulLayer.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/game/role/WearPicture.h"
#include "src/moraDefine.h"

namespace mora {

engine::RefPtr<PlayerLayer> PlayerLayer::create() {
    return engine::RefPtr<PlayerLayer>(new PlayerLayer());
}

// The role id settles both the type and whether anything is requested. The request comes last,
// when createLayerMenu has registered for the answer.
void PlayerLayer::openFor(engine::Node* opener, std::optional<int> roleId) {
    if (!opener) return;
    auto sheet = create();
    sheet->createLayerMenu(roleId ? PlayerType::ENEMY : PlayerType::SELF);
    opener->addChild(sheet.get());
    if (roleId) TranscodingSend::getInstance()->getPlayerData(*roleId);
}

void PlayerLayer::createLayerMenu(int type, bool isFromSoul) {
    build(kLayout, type);
    // Coming back from the soul sheet, the player's data is already in the store, as onToggle lets
    // nobody go there before a fill. This sheet therefore doesn't wait for "Player_Data".
    if (!isFromSoul && showsEnemy()) {
        listen("Player_Data", [this] { fill(); });
        return;
    }
    fill();
}

// wearTable keeps a plain pointer. The returned reference holds the picture until fill() adds it
// to the slot button, and fill() takes the former picture off first.
engine::RefPtr<engine::Node> PlayerLayer::createWearNode(int slot, int type) {
    GlobalData* store = GlobalData::getInstance();
    auto picture = WearPicture::create();
    WearPicture::showEquip(picture.get(), type == PlayerType::ENEMY ? store->getOtherWearEquip(slot)
                                                                    : store->getWearEquip(slot));
    wearTable[slot] = picture.get();
    return picture;
}

void PlayerLayer::onSlot(int slot) {
    GlobalData* store = GlobalData::getInstance();
    // An empty slot opens no card. The piece is looked up at the tap, not remembered from the
    // fill.
    if (!(showsEnemy() ? store->getOtherWearEquip(slot) : store->getWearEquip(slot))) return;
    auto card = EquipTipsLayer::create();
    card->createLayerMenu(
        0, slot, showsEnemy() ? EquipTipsMode::OtherWear : EquipTipsMode::WearShowOnly, -1);
    addChild(card.get());
}

void PlayerLayer::onToggle() {
    // Before the player has come the store holds nobody, or the one fetched before.
    if (!filled()) return;
    auto sheet = PlayerSoulLayer::create();
    sheet->createLayerMenu(type_);
    replaceWith(sheet.get());
}

}  // namespace mora
