/*
 * Builds the rows and texts shared by the two skill screens, keeping no state of its own. The
 * button and the node inside it carry the same tag, which is how a row is found again later.
 */
#include "src/game/skill/SkillRow.h"

#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Formatted.h"

namespace mora {

engine::RefPtr<engine::ui::Button> SkillRow::create(int tag, const SkillItem& row) {
    auto button = engine::ui::Button::create(kRowFrame, kRowFrame);
    button->setName("Skill_Row_" + std::to_string(tag));
    button->setTag(tag);
    auto node = engine::ui::LayoutReader::load(kNodeLayout);
    node->setTag(tag);
    button->addChild(node);
    engine::ui::seek<engine::Sprite>(node.get(), "Skill_Sprite")->setSpriteFrame(iconFrame(row));
    return button;
}

// Goes down two levels by the same tag, first to the button in the list's inner container, then to
// its node. A null list is accepted.
engine::Node* SkillRow::nodeOf(engine::ui::ListView* list, int tag) {
    engine::Node* row = list ? list->getInnerContainer()->getChildByTag(tag) : nullptr;
    return row ? row->getChildByTag(tag) : nullptr;
}

// Only type 1 shows its energy cost: level 3 with cost 20 gives "等级: 3 法力:20", and the top level
// gives "神级 法力:20".
std::string SkillRow::levelText(const SkillEntry& entry) {
    if (!entry.isLearned) return "未学会";
    const SkillItem& row = *entry.skillItem;
    std::string text = isFullLevel(row) ? "神级" : formatted("等级: %d", row.getLevel());
    if (row.getType() == 1) text += formatted(" 法力:%d", row.getUse_energy());
    return text;
}

std::string SkillRow::titleOf(const SkillItem& row) {
    if (isFullLevel(row)) return row.getName();
    return formatted("%sLv%d", row.getName().c_str(), row.getLevel());
}

std::string SkillRow::iconFrame(const SkillItem& row) {
    return formatted("%d.png", row.getIconId());
}

}  // namespace mora
