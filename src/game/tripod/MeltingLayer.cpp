/*
 * Runs the screen on which equipment is melted to raise the tripod. Pieces from the store are
 * placed in the slots, a press sends the ids held in slots_ and starts the animation, and
 * Tripod_Update later redraws the figures and clears the slots. Refilling waits for the animation:
 * onAnimationEnd() does it, or onTripodUpdate() when nothing is playing, with animating_ deciding
 * between them. The figures are read from GlobalData at each redraw, so the store has to be up to
 * date before the event is raised.
 */
#include "src/game/tripod/MeltingLayer.h"

#include "engine/core/Action.h"
#include "engine/core/Animate.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/tripod/PieceSlot.h"
#include "src/game/tripod/SwallowLayer.h"
#include "src/game/tripod/TripodTab.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Pieces of this quality are never offered for melting.
constexpr int kArtifactQuality = 2;
constexpr float kGainRise = 40;
// Shared by the rise and the fade, so the text is gone just as it stops moving.
constexpr float kGainTime = 2;
constexpr float kGainFontSize = 25;
constexpr uint8_t kFlashOpacity = 225;
constexpr float kFlashTime = 1;
// The flash's art has 100 units of glow beyond what it stretches over.
constexpr float kFlashMargin = 100;
constexpr float kFlashLift = 20;
constexpr float kBurstLift = 20;

// addEquip() fills the slots through this test, which is what keeps locked pieces out of the ids
// sent.
bool meltable(const EquipItem& item) {
    return item.getLocked() == 0 && item.getQuality() != kArtifactQuality;
}

}  // namespace

engine::RefPtr<MeltingLayer> MeltingLayer::create() {
    engine::RefPtr<MeltingLayer> layer(new MeltingLayer());
    layer->build();
    return layer;
}

// The order matters: the nodes are found first because showTripod() and bindSlots() use them, and
// addEquip() comes last because it needs the slot nodes that bindSlots() stores.
void MeltingLayer::build() {
    loadLayout(kLayout);
    // -1 marks an empty slot, here and in the request.
    slots_.fill(-1);
    tripodPanel_ = seek<engine::Node>("Panel_Tripod");
    attrPanel_ = seek<engine::Node>(tripodPanel_, "Panel_Attr");
    effectPanel_ = seek<engine::Node>("Panel_Effect");
    tripodEffect_ = seek<engine::Sprite>("Tripod_Effect");
    upgradeEffect_ = seek<engine::Sprite>(attrPanel_, "Upgrade_Effect");
    expLabel_ = seek<ui::Text>(tripodPanel_, "Exp_Label");
    expBar_ = seek<ui::LoadingBar>(tripodPanel_, "Exp_Progress");
    effectPanel_->setVisible(false);
    tripodEffect_->setVisible(false);

    const engine::Size panel = attrPanel_->getContentSize();
    const float ownHeight = upgradeEffect_->getContentSize().height;
    // The art without its glow is stretched to the panel: with a panel 300 high and art 250 high
    // the scale is 300 / 150 = 2. At 100 the division would be by zero, and below that the scale
    // would turn negative and flip the flash.
    if (ownHeight > kFlashMargin) {
        upgradeEffect_->setScaleY(panel.height / (ownHeight - kFlashMargin));
    } else {
        engine::log("MeltingLayer: the level-up flash is %.0f high; shown unscaled", ownHeight);
    }
    upgradeEffect_->setPosition(panel.width / 2, panel.height / 2 + kFlashLift);
    upgradeEffect_->setVisible(false);

    // Kept for showTripod(): while the experience still equals this value no gain floats, even if
    // the store holds a change from earlier.
    openingExp_ = GlobalData::getInstance()->getTripodData()->getExp();
    showTripod(true);
    bindSlots();
    onClick("DoMelting_Button", [this] { onMelting(); })->setPressedActionEnabled(true);
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Swallow_Button", [this] {
        switchTripodTab<SwallowLayer>(this);
    })->setPressedActionEnabled(true);
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Sub, helpTag::Tripod).get());
    })->setPressedActionEnabled(true);

    listen("Tripod_Update", [this] { onTripodUpdate(); });
    listen("Melting_Upgrade", [this] { onUpgrade(); });
    // The message is read when the event arrives, not when the listener is set up.
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    listen("Get_EquipList_Msg",
           [] { showReceivedEquips(GlobalData::getInstance()->getMessage("Get_EquipList_Msg")); });
    addEquip();
}

void MeltingLayer::bindSlots() {
    auto* panel = seek<engine::Node>("Panel_Melting");
    for (int k = 0; k < kSlots; ++k) {
        slotNodes_[static_cast<size_t>(k)] =
            seek<engine::Node>(panel, formatted("Equip%d_Node", k));
        // k is captured by value, as the click comes long after the loop has ended.
        onClick(formatted("Equip%d_Button", k), [this, k] { emptySlot(k); });
        emptySlot(k);
    }
}

// Clears the id and hides the node together. onMelting() takes the ids from slots_ but places its
// bursts by visibility, so the two must agree. The piece itself stays in the store.
void MeltingLayer::emptySlot(int k) {
    slots_[static_cast<size_t>(k)] = -1;
    slotNodes_[static_cast<size_t>(k)]->setVisible(false);
}

// Fills from the end of the store's list and overwrites what the slots held, including those the
// player emptied. With four pieces, number 2 locked, slots 0 to 2 get pieces 3, 1 and 0, and the
// rest are emptied.
void MeltingLayer::addEquip() {
    const GlobalData* store = GlobalData::getInstance();
    int filled = 0;
    for (int i = store->getEquipItemCount() - 1; i >= 0 && filled < kSlots; --i) {
        const EquipItem* item = store->getEquipItem(i);
        if (!item || !meltable(*item)) continue;
        engine::Node* node = slotNodes_[static_cast<size_t>(filled)];
        // The server's id is kept, not the index i, because onMelting() sends it as it stands.
        slots_[static_cast<size_t>(filled)] = item->getServerId();
        node->setVisible(true);
        showPieceSlot(node, *item);
        ++filled;
    }
    // Without this, ids from an earlier, fuller round would stay and be sent again.
    for (int k = filled; k < kSlots; ++k) emptySlot(k);
}

void MeltingLayer::showTripod(bool first) {
    const TripodData& t = *GlobalData::getInstance()->getTripodData();
    auto put = [this](const char* name, const std::string& text) {
        seek<ui::Text>(attrPanel_, name)->setString(text);
    };
    // The three arrays run in parallel: a value, its next value and its label prefix share an
    // index, so reorder them together.
    const int now[] = {t.getHp(),         t.getMp(),          t.getAttack_min(),
                       t.getAttack_max(), t.getDefence_min(), t.getDefence_max()};
    const int next[] = {t.getNextHp(),         t.getNextMp(),          t.getNextAttack_min(),
                        t.getNextAttack_max(), t.getNextDefence_min(), t.getNextDefence_max()};
    const char* names[] = {"Hp", "Mp", "MinAtk", "MaxAtk", "MinDef", "MaxDef"};
    const bool top = t.getLeveL() == kTopLevel;
    for (int a = 0; a < 6; ++a) {
        put(formatted("%sCur_Label", names[a]).c_str(), formatted("%d", now[a]));
        put(formatted("%sNext_Label", names[a]).c_str(), top ? "满级" : formatted("%d", next[a]));
    }
    seek<ui::Text>(tripodPanel_, "Power_Label")->setString(formatted("%d", t.getPower()));
    seek<ui::Text>(tripodPanel_, "Level_Label")->setString(formatted("%d", t.getLeveL()));
    // A tripod without a next level to reach shows a full bar.
    expBar_->setPercent(t.getMaxExp() > 0 ? static_cast<float>(t.getExp()) * 100.f /
                                                static_cast<float>(t.getMaxExp())
                                          : 100.f);
    expLabel_->setString(formatted("%d/%d", t.getExp(), t.getMaxExp()));
    // Opened at 300, an update to 350 with a change of 50 floats "+50"; one that leaves 300 floats
    // nothing.
    if (!first && t.getExp() != openingExp_ && t.getChangeExp() != 0) floatGain(t.getChangeExp());
}

void MeltingLayer::floatGain(int change) {
    auto gain = ui::Text::create("+" + std::to_string(change), "", kGainFontSize);
    gain->setTextColor(engine::Color4B(0, 255, 0, 255));
    gain->setName("Gain_Label");
    // The position can be copied because the gain is added to the label's own parent.
    gain->setPosition(expLabel_->getPosition());
    expLabel_->getParent()->addChild(gain.get());
    auto rise = engine::EaseSineOut::create(
        engine::MoveBy::create(kGainTime, engine::Vec2(0, kGainRise)).get());
    auto fade = engine::FadeOut::create(kGainTime);
    // Rise and fade run side by side, and the text then removes itself so that spent ones do not
    // pile up.
    gain->runAction(engine::Sequence::create({engine::Spawn::create({rise.get(), fade.get()}).get(),
                                              engine::RemoveSelf::create().get()})
                        .get());
}

void MeltingLayer::onMelting() {
    // A copy, so the ids checked here are the ones sent at the end.
    std::array<int, kSlots> sent = slots_;
    if (std::all_of(sent.begin(), sent.end(), [](int id) { return id == -1; })) {
        showRichTips(tipsType::System, "请添加熔炼装备");
        return;
    }
    // Set before the request goes out, so an update that comes back at once already finds it.
    animating_ = true;
    effectPanel_->setVisible(true);
    tripodEffect_->setVisible(true);
    // A second press drops the running sequence along with its callback, so onAnimationEnd() runs
    // only for the latest.
    tripodEffect_->stopAllActions();
    auto frames = engine::Animate::create(frameNames("meltingTripod", kTripodFrames), kFrameTime);
    tripodEffect_->runAction(
        engine::Sequence::create(
            {frames.get(), engine::CallFunc::create([this] { onAnimationEnd(); }).get()})
            .get());
    for (engine::Node* node : slotNodes_) {
        if (!node->isVisible()) continue;
        const engine::Vec2 at = node->getPosition();
        meltingEquipEffect(node->getParent(), at.x, at.y + kBurstLift);
    }
    TranscodingSend::getInstance()->setTripodMelting(sent[0], sent[1], sent[2], sent[3], sent[4],
                                                     sent[5]);
}

// If the update came during the animation, the slots are empty and are filled here; if not, they
// show the store as it is until the update refills them.
void MeltingLayer::onAnimationEnd() {
    animating_ = false;
    effectPanel_->setVisible(false);
    tripodEffect_->setVisible(false);
    addEquip();
}

void MeltingLayer::onTripodUpdate() {
    showTripod(false);
    // Emptied even in mid-animation, so the old ids cannot be sent again.
    for (int k = 0; k < kSlots; ++k) emptySlot(k);
    if (!animating_) addEquip();
}

void MeltingLayer::onUpgrade() {
    // A level gained during a flash starts it afresh. The opacity is set again because the fade
    // leaves it at zero.
    upgradeEffect_->stopAllActions();
    upgradeEffect_->setOpacity(kFlashOpacity);
    upgradeEffect_->setVisible(true);
    upgradeEffect_->runAction(engine::Sequence::create({engine::FadeOut::create(kFlashTime).get(),
                                                        engine::Hide::create().get()})
                                  .get());
}

}  // namespace mora
