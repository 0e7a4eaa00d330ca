/*
 * Shows a soul before and after its next guide grade, with the material, drug and money that step
 * costs. createLayerMenu finds the boxes and draws them through showGrades, which ends in
 * showMaterial. The button sends a request and leaves the screen alone. The "Soul_Upgrade" answer
 * plays the sound and the animation, then runs showGrades again with the grades of the soul kept
 * in the store.
 */
#include "src/game/soul/SoulUpgradeLayer.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "shared/soul/SoulUpgradeCost.h"
#include "src/AudioHandler.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/soul/SoulCell.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr const char* kFull = "已满级";

std::string gradeText(int soulGrade) {
    return formatted("引魂等级：+%d", soulGrade);
}

std::string powerText(int grade, int soulGrade) {
    const int percent = GlobalData::getInstance()->getSoulGradePropertyPercent(grade, soulGrade);
    // Divided as a double so the fraction survives: 1250 gives 12.5.
    return "通灵属性威力：" + shortest(percent / 100.0) + "%";
}

// A tools box's picture, quality frame and "held/needed"; nothing shown for an item the
// catalogue lacks.
void showTools(engine::Node* box, std::optional<int> toolsId, int needed) {
    GlobalData* store = GlobalData::getInstance();
    // Both a missing id and an id the catalogue does not know end as a null item and share one
    // path below.
    const ToolsItem* item = toolsId ? store->getToolsItemInXml(*toolsId) : nullptr;
    auto* icon = ui::seek<engine::Sprite>(box, "Tools_Sprite");
    auto* color = ui::seek<engine::Sprite>(box, "Color_Sprite");
    auto* count = ui::seek<ui::Text>(box, "Count_Label");
    icon->setVisible(item != nullptr);
    color->setVisible(item != nullptr);
    if (!item) {
        // The box is reused for every redraw, so the count of the previous grade has to be wiped.
        count->setString("");
        return;
    }
    icon->setSpriteFrame(formatted("%d.png", item->getToolsId()));
    color->setSpriteFrame(formatted("%02d.png", item->getQuality()));
    // The held count is read from the store on each call, so a redraw after an upgrade shows what
    // the store holds by then.
    count->setString(formatted("%d/%d", store->getToolsItemCountForId(item->getToolsId()), needed));
}

}  // namespace

engine::RefPtr<SoulUpgradeLayer> SoulUpgradeLayer::create() {
    return engine::RefPtr<SoulUpgradeLayer>(new SoulUpgradeLayer());
}

void SoulUpgradeLayer::createLayerMenu(const SoulEntry& entry) {
    soul_ = entry;
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    auto* beforeBox = seek<engine::Node>("Before_Box");
    auto* afterBox = seek<engine::Node>("After_Box");
    beforeSoul_ = seek<engine::Node>(beforeBox, "Before_Soul");
    afterSoul_ = seek<engine::Node>(afterBox, "After_Soul");
    beforeDesc_ = seek<ui::Text>(beforeBox, "Desc_Label");
    afterDesc_ = seek<ui::Text>(afterBox, "Desc_Label");
    auto* under = seek<engine::Node>("Panel_Under");
    materialBox_ = seek<engine::Node>(under, "Sub_Soul_Box");
    drugBox_ = seek<engine::Node>(under, "Soul_Drug_Box");
    money_ = seek<ui::Text>(under, "Money_Label");
    effect_ = seek<engine::Sprite>("Upgrade_Effect");
    effect_->setVisible(false);

    // Both cells get the same picture, level and name. What sets the two sides apart, the guide
    // grade and its power, is filled in by showGrades.
    for (engine::Node* box : {beforeSoul_, afterSoul_}) {
        SoulCell::show(seek<engine::Node>(box, "Soul_Node"), soul_.id, soul_.quality, soul_.grade,
                       soul_.level);
        SoulCell::showName(seek<ui::Text>(box, "Name_Label"), soul_.name, soul_.grade);
    }
    showGrades(soul_.grade, soul_.soulGrade);
    // The server decides: the button sends at +6 too.
    onClick("Upgrade_Button", [this] {
        if (SoulDataHandler* souls = soulHandler.get()) souls->requestSoulUpgrade(soul_.serverId);
    })->setPressedActionEnabled(true);
    // Registered last, because the handler writes to the labels and boxes found above.
    listen("Soul_Upgrade", [this] { onUpgrade(); });
}

void SoulUpgradeLayer::showGrades(int grade, int soulGrade) {
    seek<ui::Text>(beforeSoul_, "Level_Label")->setString(gradeText(soulGrade));
    beforeDesc_->setString(powerText(grade, soulGrade));
    auto* afterGrade = seek<ui::Text>(afterSoul_, "Level_Label");
    // At the top the right side and the price all read full. Below it, a soul at +3 shows +4 on
    // the right, while the price is looked up with 3, the grade it leaves.
    if (soulGrade >= kTopSoulGrade) {
        afterGrade->setString(kFull);
        afterDesc_->setString(kFull);
        money_->setString(kFull);
    } else {
        afterGrade->setString(gradeText(soulGrade + 1));
        afterDesc_->setString(powerText(grade, soulGrade + 1));
        money_->setString(
            formatted("%d", GlobalData::getInstance()->getSoulUpgradeNeedMoney(grade, soulGrade)));
    }
    showMaterial(grade, soulGrade);
}

void SoulUpgradeLayer::showMaterial(int grade, int soulGrade) {
    GlobalData* store = GlobalData::getInstance();
    // An empty cost text (no next step) or noise names no material.
    auto cost =
        mshared::SoulUpgradeCost::parse(store->getSoulUpgradeNeedSoulNumber(grade, soulGrade));
    // Without a parsed cost the box gets no id and is emptied. The drug box below has a fixed id,
    // so it shows its count even when no further step exists, as long as the catalogue has the
    // item.
    showTools(materialBox_, cost ? std::optional<int>(cost->toolsId) : std::nullopt,
              cost ? cost->count : 0);
    showTools(drugBox_, ItemId::SoulDrug, store->getSoulUpgradeNeedItemNumber(grade, soulGrade));
}

void SoulUpgradeLayer::onUpgrade() {
    AudioHandler::getInstance()->playEffect("Effect_Soul");
    playEffect();
    const SoulItem* upgraded = GlobalData::getInstance()->getUpgradeSoul();
    // The sound and the animation have already started by now; without a soul the old grades stay
    // on screen.
    if (!upgraded) return;
    // The grades come from the store's soul, as soul_ keeps the values from when the screen
    // opened. Later presses need just its server id.
    showGrades(upgraded->getGrade(), upgraded->getSoulGrade());
}

void SoulUpgradeLayer::playEffect() {
    // An answer during the animation starts no second run, whose sprite the first run's Hide would
    // blank halfway. The grades are still redrawn by onUpgrade.
    if (effectPlaying_) return;
    effectPlaying_ = true;
    effect_->setVisible(true);
    // The steps run one after another: the frames, then hiding the sprite, then clearing the flag,
    // so a new run can start once the sprite is hidden again.
    effect_->runAction(
        engine::Sequence::create(
            {engine::Animate::create(frameNames("soulUpgrade", kEffectFrames), kEffectFrameTime)
                 .get(),
             engine::Hide::create().get(),
             engine::CallFunc::create([this] { effectPlaying_ = false; }).get()})
            .get());
}

}  // namespace mora
