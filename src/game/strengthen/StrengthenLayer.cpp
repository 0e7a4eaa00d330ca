/*
 * Shows a worn piece at its present, next and top strengthen level and sends the request for one
 * step. createLayerMenu has to run first: it fetches the piece, draws what strengthening does not
 * change, binds the buttons and calls refresh. refresh renews the costs and held counts on every
 * "Strengthen_Update", but redraws the three pieces only when the level differs from the one last
 * drawn. onStrengthen works out the costs afresh through the same costsOf that refresh uses, so
 * the numbers tested follow the same formula as the numbers shown.
 */
#include "src/game/strengthen/StrengthenLayer.h"

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// From this quality on a piece takes the artifact colour in place of its own, and can carry a
// title before its name.
constexpr int kArtifactQuality = 2;
// The title also needs this level. An artifact at 14 shows its plain name in the before node and
// the titled name with +15 in the after node.
constexpr int kPrefixLevel = 15;
constexpr long long kGoldPerLevel = 1000;

struct Costs {
    long long protect, stones, gold;
};

// What one step from level L costs a piece of level V.
Costs costsOf(const EquipItem& item) {
    // Both factors are widened before they are multiplied, so the gold product is not computed in
    // int. At strengthen level 4 and piece level 50 the step costs 5 * 50 = 250 protect stones, 6
    // * 50 = 300 strengthen stones and 5 * 1000 * 50 = 250000 gold.
    const long long l = item.getStrengthenLevel(), v = item.getLevel();
    return {(l + 1) * v, (l + 2) * v, (l + 1) * kGoldPerLevel * v};
}

std::string owned(int count) {
    return formatted("(当前拥有:          %d )", count);
}

}  // namespace

engine::RefPtr<StrengthenLayer> StrengthenLayer::create() {
    return engine::RefPtr<StrengthenLayer>(new StrengthenLayer());
}

// Without a piece it returns before the buttons and the listener are set up, so the methods they
// call can use record_ without a null test.
void StrengthenLayer::createLayerMenu(int slot) {
    slot_ = slot;
    record_ = GlobalData::getInstance()->getWearEquip(slot);
    if (!record_) {
        engine::log("StrengthenLayer: nothing is worn on slot %d", slot);
        removeFromParent();
        return;
    }
    loadLayout(kLayout);
    const EquipItem& item = *record_;
    // Region and job are the same before and after a step, so they are written once here and not
    // in refresh. A value without a known string gives an empty label.
    const std::string region(getRegionString(item.getRegion()).value_or(""));
    const std::string job(getEquipJobString(item.getOccupation()).value_or(""));
    text("Before_Position")->setString(region);
    text("After_Position")->setString(region);
    text("Before_Job")->setString(job);
    text("After_Job")->setString(job);
    seek<engine::Node>("Panel_Effect")->setVisible(false);
    bindButtons();
    listen("Strengthen_Update", [this] { refresh(); });
    refresh();
}

void StrengthenLayer::bindButtons() {
    auto* protect = seek<ui::CheckBox>("Protect_Check");
    // Brings the box in line with protect_, which starts out false; from then on the listener
    // keeps the two equal.
    protect->setSelected(false);
    protect->addEventListener(
        [this](ui::CheckBox* box, ui::CheckBox::EventType) { protect_ = box->isSelected(); });
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Strengthen_Button", [this] { onStrengthen(); })->setPressedActionEnabled(true);
    onClick("Before_Button", [this] { preview(slot_, -1); });
    onClick("After_Button", [this] {
        // The level is read at the press, so the card follows the piece after each step. At the
        // top level there is no next step and the press does nothing.
        const int level = record_->getStrengthenLevel();
        if (level < GlobalData::getInstance()->getStrengthenMaxLevel()) preview(slot_, level + 1);
    });
    onClick("Ultimate_Button",
            [this] { preview(slot_, GlobalData::getInstance()->getStrengthenMaxLevel()); });
}

void StrengthenLayer::preview(int slot, int strengthenLevel) {
    auto card = EquipTipsLayer::create();
    card->createLayerMenu(0, slot, EquipTipsMode::WearShowOnly, strengthenLevel);
    addChild(card.get());
}

// Runs once from createLayerMenu and again on each update. The labels are always rewritten, since
// the held counts can change while the level stays the same.
void StrengthenLayer::refresh() {
    GlobalData* store = GlobalData::getInstance();
    const EquipItem& item = *record_;
    const int level = item.getStrengthenLevel();
    const Costs need = costsOf(item);
    const int stones = store->getToolsItemCountForId(ItemId::StrengthenStone);
    const int protects = store->getToolsItemCountForId(ItemId::ProtectStone);
    const int gold = store->getRoleGold();

    // A level the table has no row for shows neither the gain nor the row's costs.
    const StrengthenXml* row = store->getStrengthenXml(level);
    text("strengthen_add_title")
        ->setString(row ? formatted("本次主属性+%d%%", row->getValue()) : std::string());
    text("Money_Label")->setString(row ? formatted("%d", row->getUseMoney()) : std::string());
    text("Stone_Label")->setString(row ? formatted("%d", row->getUseStone()) : std::string());
    // The needed amount stands first and the held one second: 300 needed with 120 held reads
    // "300/120". These needs come from costsOf, while the two labels above take theirs from the
    // table row.
    text("stone")->setString(formatted("%lld/%d", need.stones, stones));
    text("gold")->setString(formatted("%lld/%d", need.gold, gold));
    text("tian_gong")->setString(formatted("%lld/%d", need.protect, protects));
    text("MoneyCur_Label")->setString(owned(gold));
    text("StoneCur_Label")->setString(owned(stones));
    text("ProtectCur_Label")->setString(owned(protects));

    // The first call always passes, because drawnLevel_ starts at -1 and a piece's level does not
    // go below 0. Later calls with an unchanged level stop here and leave the piece nodes alone.
    if (level == drawnLevel_) return;
    drawnLevel_ = level;
    const int top = store->getStrengthenMaxLevel();
    setEquipNode(seek<engine::Node>("Before_Node"), level);
    if (level < top) {
        setEquipNode(seek<engine::Node>("After_Node"), level + 1);
    } else {
        text("After_Name")->setString("");
    }
    setEquipNode(seek<engine::Node>("Ultimate_Node"), top);
}

// Draws the worn piece as it would look at the given level; only the level in the name, the title
// and the decoration depend on that argument. Calling it again on the same node replaces the
// earlier drawing.
void StrengthenLayer::setEquipNode(engine::Node* node, int strengthenLevel) {
    const EquipItem& item = *record_;
    const int quality = item.getQuality();
    const bool artifact = quality >= kArtifactQuality;
    const int colorIndex = artifact ? ArtifactColorIndex : item.getColor();

    // The label's name is built from the node's own name up to the first underscore: "Before_Node"
    // leads to "Before_Name". A renamed node therefore needs its label renamed too.
    auto* name =
        seek<ui::Text>(node, node->getName().substr(0, node->getName().find('_')) + "_Name");
    std::string shown = item.getName();
    if (artifact && strengthenLevel >= kPrefixLevel)
        shown = std::string(getEquipTitle(item.getOccupation()).value_or("")) + shown;
    name->setString(shown + formatted("+%d", strengthenLevel));
    if (auto color = colorType(colorIndex)) name->setTextColor(*color);

    auto* icon = seek<engine::Sprite>(node, "Equip_Sprite");
    // Only the last three digits of the id choose the picture, without leading zeros: an id of
    // 12045 gives "45.png".
    icon->setSpriteFrame(formatted("%d.png", item.getEquipId() % 1000));
    // Clears what an earlier drawing hung on the icon, so decorations do not pile up when the
    // level changes.
    icon->removeAllChildren();
    // The decoration follows the level drawn, not the piece's own.
    equipEffectAction(strengthenLevel, quality, icon);
    auto* frame = seek<engine::Sprite>(node, "Color_Sprite");
    frame->setSpriteFrame(formatted("%02d.png", colorIndex));
    auto* levelLabel = seek<ui::TextBMFont>(node, "Level_Label");
    levelLabel->setString(formatted("Lv %d", item.getLevel()));
    icon->setVisible(true);
    frame->setVisible(true);
    levelLabel->setVisible(true);
}

// Tests one cost after another and stops at the first that is short, so a press gives at most one
// message. Holding exactly the needed amount is enough. The tick in the box does not change these
// tests, only the flag sent with the request.
void StrengthenLayer::onStrengthen() {
    GlobalData* store = GlobalData::getInstance();
    const Costs need = costsOf(*record_);
    // The protect stones are tested with the box unticked too, and first.
    if (store->getToolsItemCountForId(ItemId::ProtectStone) < need.protect) {
        showRichTips(tipsType::System, "天工神石不足");
        return;
    }
    if (store->getToolsItemCountForId(ItemId::StrengthenStone) < need.stones) {
        showRichTips(tipsType::System, "黑铁矿石不足");
        return;
    }
    if (store->getRoleGold() < need.gold) {
        showRichTips(tipsType::System, "金币不足");
        return;
    }
    // The flash starts before the request goes out and does not wait for an answer, so it says
    // nothing about whether the step succeeded.
    effect();
    TranscodingSend::getInstance()->setEquipStrengthen(record_->getServerId(), protect_ ? 1 : 0);
}

// Shows the panel, plays 16 frames of 0.08 seconds, about 1.28 seconds in all, and then hides the
// panel again.
void StrengthenLayer::effect() {
    auto* panel = seek<engine::Node>("Panel_Effect");
    auto* flash = seek<engine::Sprite>(panel, "Strengthen_Effect");
    // A press during the flash starts it again from its first frame.
    flash->stopAllActions();
    panel->setVisible(true);
    // The flash lives in the panel, so the panel outlives the action that hides it.
    flash->runAction(engine::Sequence::create(
        {engine::Animate::create(frameNames("strengthen", kEffectFrames), kEffectFrameTime).get(),
         engine::CallFunc::create([panel] { panel->setVisible(false); }).get()}));
}

ui::Text* StrengthenLayer::text(const char* name) const {
    return seek<ui::Text>(name);
}

}  // namespace mora
