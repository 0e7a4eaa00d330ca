/*
 * Supplies the soul half to PlayerView, reading worn souls where the role sheet reads equipment.
 * The two sheets replace each other through onToggle and pass the player type along, so both show
 * the same player without a new request.
 */
#include "src/game/arena/PlayerSoulLayer.h"

#include "native/store/GlobalData.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/role/WearPicture.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraDefine.h"

namespace mora {

engine::RefPtr<PlayerSoulLayer> PlayerSoulLayer::create() {
    return engine::RefPtr<PlayerSoulLayer>(new PlayerSoulLayer());
}

// fill() runs at once and only here; if the store held no record, the sheet would stay unfilled.
void PlayerSoulLayer::createLayerMenu(int type) {
    build(kLayout, type);
    fill();
}

// Records the picture under its slot so that the next fill() can remove it; the slot button
// becomes its parent there.
engine::RefPtr<engine::Node> PlayerSoulLayer::createWearNode(int slot, int type) {
    GlobalData* store = GlobalData::getInstance();
    auto picture = WearPicture::create();
    WearPicture::showSoul(picture.get(), type == PlayerType::ENEMY ? store->getOtherWearSoul(slot)
                                                                   : store->getWearSoul(slot));
    wearTable[slot] = picture.get();
    return picture;
}

void PlayerSoulLayer::onSlot(int slot) {
    GlobalData* store = GlobalData::getInstance();
    const SoulItem* soul = showsEnemy() ? store->getOtherWearSoul(slot) : store->getWearSoul(slot);
    // Nothing is worn in this slot, so there is no card to show.
    if (!soul) return;
    // The own soul too is shown close-only, engraving from the own pieces.
    auto card = SoulTipsLayer::create();
    card->createLayerMenu(SoulDataHandler::setSoulItem(*soul), SoulTipsMode::Others, slot,
                          showsEnemy() ? PlayerType::ENEMY : PlayerType::SELF);
    addChild(card.get());
}

void PlayerSoulLayer::onToggle() {
    auto sheet = PlayerLayer::create();
    // true tells the role sheet to fill from the store instead of waiting for an answer nobody has
    // requested.
    sheet->createLayerMenu(type_, true);
    replaceWith(sheet.get());
}

}  // namespace mora
