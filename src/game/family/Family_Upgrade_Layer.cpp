/*
 * Shows what a family has and needs for its next level and asks for the level-up. The labels are
 * filled once from the record, whereas enough() reads the record anew at each call, so the press
 * is judged by the values of that moment. A request leaves the popup open; Close and Cancel remove
 * it.
 */
#include "src/game/family/Family_Upgrade_Layer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<Family_Upgrade_Layer> Family_Upgrade_Layer::create(FamilyItem& family) {
    engine::RefPtr<Family_Upgrade_Layer> layer(new Family_Upgrade_Layer(family));
    layer->createLayerMenu();
    return layer;
}

// Reaching the requirement exactly counts: 500 of 500 passes, 499 of 500 does not.
bool Family_Upgrade_Layer::enough() const {
    return family_->getCurExperience() >= family_->getFullExperience();
}

void Family_Upgrade_Layer::createLayerMenu() {
    loadLayout(kLayout);
    const int level = family_->getLevel();
    std::string prosperity =
        formatted("%d/%d", family_->getCurExperience(), family_->getFullExperience());
    if (!enough()) prosperity += "(未满足)";
    seek<ui::Text>("Prosperity_Label")->setString(prosperity);
    seek<ui::Text>("Current_Level_Label")->setString(formatted("%d级", level));
    seek<ui::Text>("Next_Level_Label")->setString(formatted("%d级", level + 1));
    seek<ui::Text>("Current_Count")->setString(formatted("%d", family_->getLimitCount()));
    // There may be no limit for the next level, as past the end of the table; the label is then
    // left blank.
    auto next = GlobalData::getInstance()->getFamilyLimitCountByLevel(level + 1);
    seek<ui::Text>("Next_Count")->setString(next ? formatted("%d", *next) : "");
    onClick("Enter_Button", [this] { onConfirm(); })->setPressedActionEnabled(true);
    for (const char* name : {"Close_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
}

void Family_Upgrade_Layer::onConfirm() {
    // The button stays pressable when prosperity is short, so the refusal has to happen here,
    // before any request.
    if (!enough()) {
        showRichTips(tipsType::System, "升级条件未满足");
        return;
    }
    if (FamilyDataHandler* family = familyHandler.get()) family->requestUpgradeFamily();
}

}  // namespace mora
