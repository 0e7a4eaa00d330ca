/*
 * Wires the swallow screen to one soul and keeps its labels in step with the server's answers.
 * createLayerMenu copies the entry, finds the labels and draws them once before it starts
 * listening. A press sends a request and changes nothing on screen. The redraw comes with the
 * answer, through onLevelUp, which reads the soul back from the store and passes its numbers to
 * showLevel.
 */
#include "src/game/soul/SoulSwallowLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/soul/SoulCell.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

}  // namespace

engine::RefPtr<SoulSwallowLayer> SoulSwallowLayer::create() {
    return engine::RefPtr<SoulSwallowLayer>(new SoulSwallowLayer());
}

void SoulSwallowLayer::createLayerMenu(const SoulEntry& soulItem) {
    soul_ = soulItem;
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    // Each press goes out at once; the server tests the level and the blood.
    onClick("Swallow_Button", [this] {
        if (SoulDataHandler* souls = soulHandler.get())
            souls->requestSoulLevelUp(soul_.serverId, true);
    })->setPressedActionEnabled(true);
    onClick("Auto_Swallow_Button", [this] {
        if (SoulDataHandler* souls = soulHandler.get())
            souls->requestSoulLevelUp(soul_.serverId, false);
    })->setPressedActionEnabled(true);

    auto* panel = seek<engine::Node>("Panel_Main");
    auto* cell = seek<engine::Node>(panel, "Soul_Node");
    SoulCell::show(cell, soul_.id, soul_.quality, soul_.grade, soul_.level);
    SoulCell::showName(seek<ui::Text>(panel, "Name_Label"), soul_.name, soul_.grade);
    cellLevel_ = seek<ui::Text>(cell, "Level_Label");
    // The panel's own labels come before the cell in the layout, so these find them.
    level_ = seek<ui::Text>(panel, "Level_Label");
    seek<ui::Text>(panel, "Grade_Label")->setString(formatted("引魂等级：%d", soul_.soulGrade));
    attr_ = seek<ui::Text>(panel, "Attr_Label");
    number_ = seek<ui::Text>(panel, "Number_Label");
    exp_ = seek<ui::Text>(panel, "Exp_Label");
    expBar_ = seek<ui::LoadingBar>(panel, "Exp_Bar");

    // The starting point for the first answer's tip, so it has to be set before the listener can
    // run.
    oldLevel = soul_.level;
    oldExp = soul_.exp;
    showLevel(soul_.level, soul_.exp);
    showBlood();
    // At the client's fixed priority 1, the screen's own listener.
    listen("Soul_LevelUp", [this] { onLevelUp(); });
}

void SoulSwallowLayer::showLevel(int level, int exp) {
    GlobalData* store = GlobalData::getInstance();
    cellLevel_->setString(formatted("Lv%d", level));
    level_->setString(formatted("当前等级：%d级", level));
    // The store gives hundredths of a percent and the integer division drops the rest: 250 shows
    // as +2%.
    attr_->setString(formatted("+%d%%", store->getPropertyPercentByLevel(level) / 100));
    if (level >= kTopLevel) {
        exp_->setString("已满级");
        expBar_->setPercent(100);
        return;
    }
    // The need is looked up under the level to be reached, so a soul at level 4 asks for level 5.
    // With 30 of 120 the bar stands at 25.
    const int need = store->getLevelUpExpByLevel(level + 1);
    exp_->setString(formatted("%d/%d", exp, need));
    // A level without a need has no share to show.
    expBar_->setPercent(need > 0 ? static_cast<float>(exp) * 100.f / static_cast<float>(need)
                                 : 0.f);
}

void SoulSwallowLayer::showBlood() {
    number_->setString(
        formatted("%d个", GlobalData::getInstance()->getToolsItemCountForId(ItemId::SoulBlood)));
}

void SoulSwallowLayer::onLevelUp() {
    const SoulItem* soul = GlobalData::getInstance()->getLevelUpSoul();
    // Without a soul the labels and the old values stay, so the next answer is still measured from
    // what is shown.
    if (!soul) return;
    const int level = soul->getLevel();
    const int exp = soul->getExp();
    showLevel(level, exp);
    showBlood();
    // A level change tips the rise alone. On the same level, going from 30 to 70 tips 40, and no
    // gain tips nothing.
    if (level != oldLevel) {
        showRichTips(tipsType::System, "等级提升");
    } else if (exp - oldExp > 0) {
        showRichTips(tipsType::System, formatted("获得经验：%d", exp - oldExp));
    }
    oldLevel = level;
    oldExp = exp;
}

}  // namespace mora
