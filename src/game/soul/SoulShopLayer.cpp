/*
 * Runs a soul draw from press to result: press() sends the request, the "Buy_Soul" event starts
 * the animation, and the animation's end opens the result panel. getType carries the drawn family
 * from the press to that panel, pressTime spaces the presses, and sequenceAction keeps two
 * animations from overlapping. Beside this, build() fills the preview souls and the two special
 * items, whose buttons open cards on top of the shop.
 */
#include "src/game/soul/SoulShopLayer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "native/store/GlobalData.h"
#include "src/AudioHandler.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/SetupTools.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulGetLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {
namespace {

namespace ui = engine::ui;

struct DrawButton {
    const char* name;
    int buyType;
    int family;
};
constexpr DrawButton kDrawButtons[] = {{"Soul_Trial_1_Button", 1, 1},
                                       {"Soul_Trial_5_Button", 2, 1},
                                       {"Soul_Pray_1_Button", 3, 2},
                                       {"Soul_Pray_10_Button", 4, 2}};
constexpr int kPreviewCells = 4;
constexpr const char* kSpecialButtons[] = {"soul_btn_1", "soul_btn_2"};
constexpr const char* kSpecialCells[] = {"soul_1", "soul_2"};
constexpr int kSpecialIds[] = {ItemId::SoulSpecial_1, ItemId::SoulSpecial_2};

// Whole seconds, rounded down: presses at 10.9 and 11.1 count as one second apart.
int64_t epochSecondsNow() {
    return static_cast<int64_t>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
}

}  // namespace

engine::RefPtr<SoulShopLayer> SoulShopLayer::create() {
    engine::RefPtr<SoulShopLayer> layer(new SoulShopLayer());
    layer->build();
    return layer;
}

void SoulShopLayer::build() {
    effectPlayer_ = [](std::string_view name) { AudioHandler::getInstance()->playEffect(name); };
    loadLayout(kLayout);
    onClick("Close_Button", [this] { closeShop(); })->setPressedActionEnabled(true);
    for (const DrawButton& b : kDrawButtons) {
        onClick(b.name, [this, buyType = b.buyType] {
            press(buyType);
        })->setPressedActionEnabled(true);
    }
    effect_ = seek<engine::Sprite>("Soul_Pray_Effect");
    effect_->setVisible(false);
    showPreview();
    showSpecials();
    listen("Buy_Soul", [this] { onBuySoul(); });
}

void SoulShopLayer::showPreview() {
    SoulDataHandler* souls = soulHandler.get();
    // Without the handler the preview cells stay as the layout has them, and the rest of the shop
    // is still built.
    if (!souls) return;
    auto* panel = seek<engine::Node>("Panel_Main");
    const auto& list = souls->getSoulShowList();
    // Bounded by the cells and by the list: with 3 souls the fourth cell is left untouched.
    for (int i = 0; i < kPreviewCells && i < static_cast<int>(list.size()); ++i) {
        auto* cell = seek<engine::Node>(panel, formatted("Soul_Node_%d", i + 1));
        const SoulEntry& soul = list[static_cast<size_t>(i)];
        SetupTools::showSoul(cell, soul);
        // The handler captures its own copy of the soul, so a later click does not depend on the
        // list still being there.
        seek<ui::Button>(cell, "Soul_Button")->addClickEventListener([this, soul](ui::Widget*) {
            auto card = SoulTipsLayer::create();
            card->createLayerMenu(soul, SoulTipsMode::Preview);
            addChild(card.get());
        });
    }
}

void SoulShopLayer::showSpecials() {
    for (const char* name : kSpecialButtons) {
        auto* button = seek<ui::Button>(name);
        // The card's item comes from the tag of the pressed button, the pictures below from
        // kSpecialIds, so the layout's tags have to match these ids.
        button->addClickEventListener([this](ui::Widget* sender) {
            auto card = ToolsTipsLayer::create();
            addChild(card.get());
            card->createLayerMenu(sender->getTag(), true);
        });
    }
    const GlobalData* store = GlobalData::getInstance();
    for (size_t i = 0; i < std::size(kSpecialCells); ++i) {
        auto* cell = seek<engine::Node>(kSpecialCells[i]);
        seek<engine::Node>(cell, "Number_Label")->setVisible(false);
        const ToolsItem* row = store->getToolsItemInXml(kSpecialIds[i]);
        // An item without a configuration row keeps the layout's pictures; its number is already
        // hidden.
        if (!row) continue;
        seek<engine::Sprite>(cell, "Item_Sprite")
            ->setSpriteFrame(formatted("%d.png", row->getToolsId()));
        seek<engine::Sprite>(cell, "Color_Sprite")
            ->setSpriteFrame(formatted("%02d.png", row->getQuality()));
    }
}

void SoulShopLayer::press(int buyType) {
    // The distance is taken without sign, so a clock set back by more than kPressGap does not
    // block presses. A press exactly kPressGap seconds after the last accepted one is still
    // refused.
    const int64_t now = epochSecondsNow();
    // pressTime is 0 until the first accepted press, which always passes.
    if (pressTime != 0 && std::llabs(now - pressTime) <= kPressGap) return;
    // Only accepted presses move the time, so tapping on during the wait does not prolong it.
    pressTime = now;
    if (SoulDataHandler* souls = soulHandler.get()) souls->requestBuySoul(buyType);
    // Buy types 1 and 2 become family 1, 3 and 4 become family 2, the value for which SoulGetLayer
    // shows its pray buttons.
    getType = buyType <= 2 ? 1 : 2;
}

void SoulShopLayer::onBuySoul() {
    // An answer during a running animation does not restart it. The panel reads the store when the
    // animation ends, so it shows the result held at that moment.
    if (!sequenceAction || sequenceAction->isDone()) {
        effect_->setVisible(true);
        auto animate =
            engine::Animate::create(frameNames("soulPray", kPrayFrames), kPrayFrameDelay);
        // Runs as the last step of the sequence, so the panel appears only after the animation has
        // played through.
        auto done = engine::CallFunc::create([this] {
            effect_->setVisible(false);
            showGetLayer();
        });
        // The reference is kept so that isDone() can be asked at the next answer and closeShop()
        // can stop the action.
        sequenceAction = engine::RefPtr<engine::Action>(
            engine::Sequence::create({animate.get(), done.get()}).get());
        effect_->runAction(sequenceAction.get());
    }
    // Also for an answer whose animation was skipped; the handler checks "Sound".
    if (effectPlayer_) effectPlayer_("Effect_Luck");
}

void SoulShopLayer::showGetLayer() {
    auto panel = SoulGetLayer::create();
    panel->createLayerMenu(getType);
    addChild(panel.get());
}

void SoulShopLayer::closeShop() {
    dispatchEvent("Check_New_Tip");
    // From here on a late "Buy_Soul" cannot start an animation on a shop that is closing.
    stopListening();
    // Stopping the sequence also drops its last step, which would otherwise add the result panel
    // to the closed shop. The request already sent is not taken back.
    if (sequenceAction) {
        effect_->stopAction(sequenceAction.get());
        sequenceAction.reset();
    }
    close();
}

}  // namespace mora
