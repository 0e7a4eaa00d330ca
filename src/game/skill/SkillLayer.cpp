/*
 * Shows the own skill list with the details of one line and sends upgrade requests for the chosen
 * row. Creation asks for the learned skills, and the handler's "SkillList_Set" then fills the
 * list. Taps and upgrade answers both reach the details through "Update_SkillData", so one path
 * draws them, while "Update_SkillList" rewrites a row's texts. The handler is held weakly and
 * looked up again at each use, since it can be destroyed while the screen is open. The chosen tag
 * must match the row tags, which are places in the handler's list.
 */
#include "src/game/skill/SkillLayer.h"

#include "engine/core/Log.h"
#include "native/net/TranscodingSend.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/skill/SkillConfig.h"
#include "src/game/skill/SkillRow.h"
#include "src/game/skill/SkillSettingsLayer.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

namespace ui = engine::ui;

const engine::Color4B kGrey(0x60, 0x60, 0x60, 255);
const engine::Color4B kGold(0xff, 0xd7, 0x00, 255);
const engine::Color4B kWhite(0xff, 0xff, 0xff, 255);
const engine::Color4B kRed(0xff, 0x20, 0x20, 255);

}  // namespace

// Two steps, because the lookups and listeners are set up on a layer that a reference already
// holds.
engine::RefPtr<SkillLayer> SkillLayer::create() {
    engine::RefPtr<SkillLayer> layer(new SkillLayer());
    layer->createLayerMenu();
    return layer;
}

SkillLayer::SkillLayer() : dataHandler(skillHandler.get()) {
    // The request leaves before createLayerMenu() registers for "SkillList_Set", so the rows
    // depend on the answer being dispatched after that registration.
    TranscodingSend::getInstance()->getAllSkill();
    selectSkill = 1;
}

void SkillLayer::close() {
    dataHandler.reset();
    ScreenLayer::close();
}

// The widget lookups come before any row exists. Rows bring their own "Name_Label" and
// "Skill_Sprite", so the same lookups made after buildList() could meet a row's widget instead.
void SkillLayer::createLayerMenu() {
    loadLayout(kLayout);

    skillList_ = seek<ui::ListView>("Skill_List");
    condition_ = seek<ui::Text>("Condition_Label");
    name_ = seek<ui::Text>("Name_Label");
    icon_ = seek<engine::Sprite>(seek<engine::Node>("Panel_Skill"), "Skill_Sprite");
    curEffect_ = seek<ui::Text>("CurEffect_Text");
    nextEffect_ = seek<ui::Text>("NextEffect_Text");
    expText_ = seek<ui::Text>("Exp_Label");
    expBar_ = seek<ui::LoadingBar>("Exp_Bar");
    useText_ = seek<ui::Text>("Use_Text");
    number_ = seek<ui::Text>("Number_Label");

    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Settings_Button", [this] { openSettings(); })->setPressedActionEnabled(true);
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Sub, helpTag::Skill).get());
    })->setPressedActionEnabled(true);
    auto* doUpgrade = onClick("DoUpgrade_Button", [this] { upgrade(UpgradeType::eUpgrade); });
    // Kept because showProficiency() swaps this picture between the upgrade and the advancement
    // title.
    upgradeTitle_ = seek<engine::Sprite>(doUpgrade, "title");
    autoButton_ = onClick("Auto_Button", [this] { upgrade(UpgradeType::eAutoUpgrade); });

    listen("SkillList_Set", [this] { buildList(); });
    listen("Update_SkillData", [this](std::optional<int> tag) { showDetails(tag); });
    listen("Update_SkillList", [this](std::optional<int> tag) { refreshRow(tag); });
}

// Tags are index plus one and are given to the row, its node and its click callback alike, so a
// tap, a refresh and the handler all mean the same entry. An empty list leaves the details as they
// were.
void SkillLayer::buildList() {
    // A second answer while the screen is open lists the lines afresh, from the first.
    skillList_->removeAllItems();
    selectSkill = 1;
    SkillDataHandler* handler = dataHandler.get();
    if (!handler) return;
    const auto& entries = handler->getMySkillList();
    for (size_t i = 0; i < entries.size(); ++i) {
        const int tag = static_cast<int>(i) + 1;
        const SkillEntry& entry = entries[i];
        auto row = SkillRow::create(tag, *entry.skillItem);
        engine::Node* node = row->getChildByTag(tag);
        seek<engine::Sprite>(node, "Skill_Title")
            ->setSpriteFrame(entry.skillItem->getType() == 1 ? kActiveTitle : kPassiveTitle);
        fillRowTexts(node, entry);
        seek<engine::Node>(node, "Select_Sprite")->setVisible(tag == 1);
        row->addClickEventListener([this, tag](ui::Widget*) { chooseRow(tag); });
        skillList_->pushBackCustomItem(row.get());
    }
    // No tag means entry 1, matching the selection box shown on the first row.
    showDetails(std::nullopt);
}

// A tap on the chosen row is ignored. The box is moved before selectSkill changes, because the old
// tag is needed to clear the old row. The details follow through the event, not a direct call.
void SkillLayer::chooseRow(int tag) {
    if (tag == selectSkill) return;
    setSelectBox(skillList_->getInnerContainer(), selectSkill, tag);
    selectSkill = tag;
    dispatchEvent("Update_SkillData", tag);
}

void SkillLayer::showDetails(std::optional<int> tag) {
    SkillDataHandler* handler = dataHandler.get();
    const SkillEntry* entry = handler ? handler->getMySkillItemByTag(tag.value_or(1)) : nullptr;
    // With no handler or no entry at the tag, the former details stay on screen.
    if (!entry) return;
    const SkillItem& row = *entry->skillItem;
    showProficiency(*entry);
    condition_->setString(formatted("Lv%d", row.getRoleLevel()));
    name_->setString(SkillRow::titleOf(row));
    icon_->setSpriteFrame(SkillRow::iconFrame(row));
    icon_->setVisible(true);
    curEffect_->setString(row.getDescription());
    // The next level is looked up as the current id plus one; when no such row exists, the text
    // says that the top is reached.
    nextEffect_->setString(
        handler->getNextSkillItemDescptionByCurrentSkillItem(&row).value_or("已达满级"));
}

// Fills the bar from the proficiency within the level: 30 of 120 shows "30/120" and 25 percent. At
// the top level the drug label and count are hidden and the method returns early.
void SkillLayer::showProficiency(const SkillEntry& entry) {
    const SkillItem& row = *entry.skillItem;
    const bool top = SkillRow::isFullLevel(row);
    useText_->setVisible(!top);
    number_->setVisible(!top);
    const int need = row.getRequiredExp();
    // A requirement of zero or less also takes the full-bar branch, which keeps it out of the
    // division below.
    if (top || need <= 0) {
        // The buttons keep what the details before left them.
        expText_->setString("已满级");
        expBar_->setPercent(100);
        if (top) return;
    } else {
        expText_->setString(formatted("%d/%d", entry.exp, need));
        expBar_->setPercent(static_cast<float>(100.0 * entry.exp / need));
    }
    SkillDataHandler* handler = dataHandler.get();
    // The step to the top level needs level 20 with its proficiency exactly full. At 500/500 the
    // auto button is disabled and title, label and count switch to the advancement drug; at
    // 499/500 they still show the ordinary one.
    const bool advancement = row.getLevel() == FULL_LEVEL - 1 && entry.exp == need;
    autoButton_->setEnabled(!advancement);
    upgradeTitle_->setSpriteFrame(advancement ? kAdvancedTitle : kUpgradeTitle);
    useText_->setString(advancement ? "当前拥有进阶丹：" : "当前拥有技能丹：");
    const int held =
        advancement ? handler->getSkillAdvancedDrugCount() : handler->getSkillUpgradeDrugCount();
    number_->setString(std::to_string(held));
}

// Rewrites only the texts and colours of an existing row, so selection and scroll position are
// left alone. A missing tag, entry or row node is skipped.
void SkillLayer::refreshRow(std::optional<int> tag) {
    SkillDataHandler* handler = dataHandler.get();
    if (!tag || !handler) return;
    const SkillEntry* entry = handler->getMySkillItemByTag(*tag);
    engine::Node* node = SkillRow::nodeOf(skillList_, *tag);
    if (entry && node) fillRowTexts(node, *entry);
}

// Shared by the first build and later refreshes, so a row looks the same either way. Not learned
// is grey, the top level gold, and other levels have a red name with a white level.
void SkillLayer::fillRowTexts(engine::Node* node, const SkillEntry& entry) {
    const bool top = SkillRow::isFullLevel(*entry.skillItem);
    auto* name = seek<ui::Text>(node, "Name_Label");
    auto* level = seek<ui::Text>(node, "Region_Label");
    name->setString(entry.skillItem->getName());
    level->setString(SkillRow::levelText(entry));
    if (!entry.isLearned) {
        name->setTextColor(kGrey);
        level->setTextColor(kGrey);
    } else if (top) {
        name->setTextColor(kGold);
        level->setTextColor(kGold);
    } else {
        name->setTextColor(kRed);
        level->setTextColor(kWhite);
    }
}

// Sends the request for the chosen row and changes nothing on screen; the new values appear when
// the handler announces the answer.
void SkillLayer::upgrade(int upgradeType) {
    // No drug count is tested here: the server refuses what cannot be paid.
    if (SkillDataHandler* handler = dataHandler.get())
        handler->requestUpgradeSkill(selectSkill, upgradeType);
}

// The parent is read and the new screen added before close(), since closing takes this layer off
// its parent. The new screen gets the same z-order.
void SkillLayer::openSettings() {
    engine::Node* parent = getParent();
    if (!parent) return;
    // Without an own skill list there is nothing to order; this screen stays.
    auto order = SkillSettingsLayer::create();
    if (!order) return;
    parent->addChild(order.get(), getLocalZOrder());
    close();
}

}  // namespace mora
