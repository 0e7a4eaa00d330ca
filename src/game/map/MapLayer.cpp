/*
 * Lists the maps up to and including the first locked one and passes the player's choice to the
 * battle layer. The cards are built once, and their taps lead either to a normal fight on the map
 * or to its boss. A boss fight is queued at once while free challenges remain, else only after the
 * token box is confirmed. The layer must be the direct child of a BattleHost; under another parent
 * a choice just closes the screen.
 */
#include "src/game/map/MapLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/battle/BattleHost.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/map/MapBossTips.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

int bossId() {
    return GlobalData::getInstance()->getRoleData()->getBossId();
}

}  // namespace

engine::RefPtr<MapLayer> MapLayer::create() {
    engine::RefPtr<MapLayer> layer(new MapLayer());
    layer->createLayerMenu();
    return layer;
}

void MapLayer::createLayerMenu() {
    loadLayout(kLayout);

    GlobalData* store = GlobalData::getInstance();
    seek<ui::Text>("boss_challenge_num")
        ->setString(std::to_string(store->getRoleData()->getBossChallengeNum()) + "次");
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);

    mapList_ = seek<ui::ListView>("Map_List");
    // Built once: the list shows the maps as they stood when the screen opened.
    const int firstLocked = bossId();
    const int lastMap = store->getLastLoginMapId();
    // With ten maps, boss id 3 gives cards 0 to 3 with card 3 locked, and boss id 10 gives cards 0
    // to 9 with none locked.
    for (int i = 0; i <= firstLocked && i < store->getMapCount(); ++i)
        mapList_->pushBackCustomItem(makeCard(i, i == firstLocked, lastMap).get());
}

engine::RefPtr<ui::Button> MapLayer::makeCard(int index, bool locked, int lastMap) {
    GlobalData* store = GlobalData::getInstance();
    auto card = ui::Button::create(kCardFrame);
    card->setName("Map_Card_" + std::to_string(index));
    card->setTag(index);
    auto node = ui::LayoutReader::load(kNodeLayout);
    card->addChild(node);

    seek<engine::Sprite>(node, "mode_title")->setSpriteFrame(formatted("map_name_lv%d.png", index));
    seek<engine::Sprite>(node, "map_submap")->setSpriteFrame(formatted("map_lv%d.png", index));
    seek<ui::Text>(node, "monster_lever")->setString(formatted("lv%d", store->getMapLevel(index)));
    seek<ui::Text>(node, "info_label")->setString(store->getMapDescription(index).value_or(""));
    seek<engine::Node>(node, "lock")->setVisible(locked);
    seek<engine::Node>(node, "mask")->setVisible(locked);
    auto* boss = seek<ui::Button>(node, "boss");
    // The boss button of a locked map gets no listener, but the card itself does, so that a tap on
    // it can name the boss to beat first.
    if (!locked) {
        boss->setPressedActionEnabled(true);
        boss->addClickEventListener([this, index](ui::Widget*) { onBoss(index); });
    }
    if (index == lastMap) {
        auto hanging = engine::Sprite::createWithSpriteFrameName(kHangingFrame);
        hanging->setName("Hanging_Title");
        hanging->setPosition(600, 100);
        card->addChild(hanging.get(), 1);
    }
    card->addClickEventListener([this, index](ui::Widget*) { onCard(index); });
    return card;
}

void MapLayer::onCard(int index) {
    // The boss id is read again: a fight may have opened the map since the list was built.
    const int open = bossId();
    // With boss id 3, maps 0 to 2 open the battle layer, and map 3 shows the tip with the number
    // 3.
    if (index <= open - 1) {
        if (BattleHost* h = host()) h->showBattleLayer(index);
        close();
        return;
    }
    showRichTips(tipsType::System, formatted("请先战胜第%d个Boss", open));
}

void MapLayer::onBoss(int index) {
    if (GlobalData::getInstance()->getRoleData()->getBossChallengeNum() > 0) {
        queueBossFight(index, Free);
        return;
    }
    auto tips = MapBossTips::create([this, index] { queueBossFight(index, Token); });
    addChild(tips.get(), kBossTipsZOrder);
}

// The order matters: the battle layer is shown for the map before it is told of the boss fight,
// and close() comes last because host() needs the layer still attached to its parent. The payment
// is only handed on; no challenge or token is deducted here.
void MapLayer::queueBossFight(int index, Payment payment) {
    GlobalData* store = GlobalData::getInstance();
    if (BattleHost* h = host()) {
        h->showBattleLayer(index, true);
        if (BattleLayer* battle = h->getBattleLayer())
            battle->setBossFight(true, payment, store->getMapName(index),
                                 store->getMapLevel(index));
    }
    close();
}

// The battle layer opens the map choice on its own host.
BattleHost* MapLayer::host() const {
    return dynamic_cast<BattleHost*>(getParent());
}

}  // namespace mora
