/*
 * Lets the player arrange the learned active skills into the battle slots. The screen edits its
 * own copy of the order: row taps append to it, the reset button empties it, and only the enter
 * button sends it through the handler. Each change ends in a redraw of all slots from that copy.
 * Leaving without sending therefore leaves the handler's order untouched.
 */
#include "src/game/skill/SkillSettingsLayer.h"

#include <algorithm>

#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/skill/SkillRow.h"

namespace mora {
namespace {

namespace ui = engine::ui;

}  // namespace

// Returns null without a handler or with an empty own list; SkillLayer::openSettings() tests for
// that and stays open.
engine::RefPtr<SkillSettingsLayer> SkillSettingsLayer::create() {
    SkillDataHandler* handler = skillHandler.get();
    if (!handler || handler->getMySkillList().empty()) return nullptr;
    engine::RefPtr<SkillSettingsLayer> layer(new SkillSettingsLayer(handler));
    layer->createLayerMenu();
    return layer;
}

// The order list is copied, so edits here do not reach the handler.
SkillSettingsLayer::SkillSettingsLayer(SkillDataHandler* handler)
    : skillOrderList(handler->getSkillOrderList()), dataHandler(handler) {}

// The icon and label lists hold widgets of this layer, so they are emptied before the layer leaves
// its parent. With them empty, a late redrawSlots() would loop over nothing.
void SkillSettingsLayer::close() {
    dataHandler.reset();
    skillIconList.clear();
    skillNameList.clear();
    skillOrderList.clear();
    ScreenLayer::close();
}

void SkillSettingsLayer::createLayerMenu() {
    loadLayout(kLayout);

    skillList_ = seek<ui::ListView>("Skill_List");
    const auto& entries = dataHandler->getMySkillList();
    for (size_t i = 0; i < entries.size(); ++i) {
        const SkillEntry& entry = entries[i];
        // Passive skills and lines not yet learned cannot take a slot, so they get no row.
        if (!entry.isLearned || entry.skillItem->getType() != 1) continue;
        // The tag is the place in the own list, so the tags of the rows may leave gaps.
        const int tag = static_cast<int>(i) + 1;
        auto row = SkillRow::create(tag, *entry.skillItem);
        engine::Node* node = row->getChildByTag(tag);
        seek<ui::Text>(node, "Name_Label")->setString(entry.skillItem->getName());
        seek<ui::Text>(node, "Region_Label")->setString(SkillRow::levelText(entry));
        row->addClickEventListener([this, tag](ui::Widget*) { chooseRow(tag); });
        skillList_->pushBackCustomItem(row.get());
    }

    auto* slots = seek<engine::Node>("Panel_Skill");
    // Icon and label are pushed in slot order, starting from Skill0_Sprite and Name0_Label,
    // because redrawSlots() pairs both lists and the order by index.
    for (int slot = 0; slot < kSlots; ++slot) {
        skillIconList.push_back(seek<engine::Sprite>(slots, formatted("Skill%d_Sprite", slot)));
        skillNameList.push_back(seek<ui::Text>(formatted("Name%d_Label", slot)));
    }

    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        close();
    })->setPressedActionEnabled(true);
    onClick("Upgrade_Button", [this] { backToUpgrades(); })->setPressedActionEnabled(true);
    // Clears only the local copy. Pressing enter afterwards sends four zeros, an order with every
    // slot empty.
    onClick("Reset_Button", [this] {
        skillOrderList.clear();
        redrawSlots();
    })->setPressedActionEnabled(true);
    // The screen stays open after sending; the handler shows the success tip when the answer
    // comes.
    onClick("Enter_Button", [this] {
        if (SkillDataHandler* handler = dataHandler.get())
            handler->requestSetSkillOrderList(skillOrderList);
    })->setPressedActionEnabled(true);
    listen("Update_OrderList", [this] { takeHandlerOrder(); });
    redrawSlots();
}

// Appends the tapped skill to the first free slot. A tap is ignored when the slots are full or the
// skill is already placed, so no skill is entered twice by tapping.
void SkillSettingsLayer::chooseRow(int tag) {
    SkillDataHandler* handler = dataHandler.get();
    const SkillEntry* entry = handler ? handler->getMySkillItemByTag(tag) : nullptr;
    if (!entry || skillOrderList.size() >= static_cast<size_t>(kSlots)) return;
    const int id = entry->skillItem->getSkillId();
    const bool held = std::any_of(skillOrderList.begin(), skillOrderList.end(),
                                  [id](const auto& row) { return row->getSkillId() == id; });
    if (held) return;
    skillOrderList.push_back(entry->skillItem);
    redrawSlots();
}

// Slots past the end of the order are hidden rather than cleared. With two skills chosen, slots 0
// and 1 are drawn and the rest disappear, which is also how a reset empties the panel.
void SkillSettingsLayer::redrawSlots() {
    for (size_t slot = 0; slot < skillIconList.size() && slot < skillNameList.size(); ++slot) {
        const bool filled = slot < skillOrderList.size();
        skillIconList[slot]->setVisible(filled);
        skillNameList[slot]->setVisible(filled);
        if (!filled) continue;
        skillIconList[slot]->setSpriteFrame(SkillRow::iconFrame(*skillOrderList[slot]));
        skillNameList[slot]->setString(SkillRow::titleOf(*skillOrderList[slot]));
    }
}

// The handler's order goes over the first places; places past its count keep their rows.
void SkillSettingsLayer::takeHandlerOrder() {
    SkillDataHandler* handler = dataHandler.get();
    if (!handler) return;
    const auto& confirmed = handler->getSkillOrderList();
    // Going up from 0, a place not yet present is always the one just past the end, so push_back
    // puts the row at index i without a gap. The bound keeps the order within the slots drawn.
    for (size_t i = 0; i < confirmed.size() && i < static_cast<size_t>(kSlots); ++i) {
        if (i < skillOrderList.size()) {
            skillOrderList[i] = confirmed[i];
        } else {
            skillOrderList.push_back(confirmed[i]);
        }
    }
    redrawSlots();
}

// Builds a new SkillLayer, which asks the server for the skills again, so its list starts from a
// new answer. The parent and z-order are read before close() takes this layer away.
void SkillSettingsLayer::backToUpgrades() {
    engine::Node* parent = getParent();
    if (!parent) return;
    parent->addChild(SkillLayer::create().get(), getLocalZOrder());
    close();
}

}  // namespace mora
