#pragma once
// A row of the two skill lists: a button holding a SkillNode, both tagged with the entry's
// place in the own skill list (so setSelectBox and a refresh find the row by it), and the
// texts both skill screens write for a row.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "native/skill/SkillItem.h"
#include "src/game/skill/SkillConfig.h"
#include "src/game/skill/SkillEntry.h"

namespace mora {

class SkillRow {
public:
    static constexpr const char* kNodeLayout = "ui/skill/SkillNode";
    static constexpr const char* kRowFrame = "smelting_item_box.png";

    // The row of the entry at tag, its icon drawn; the screen writes the texts.
    static engine::RefPtr<engine::ui::Button> create(int tag, const SkillItem& row);
    // The SkillNode of the list's row with that tag; null when there is none.
    static engine::Node* nodeOf(engine::ui::ListView* list, int tag);

    static bool isFullLevel(const SkillItem& row) { return row.getLevel() == FULL_LEVEL; }
    // "未学会", "神级" or "等级: %d"; a learned active skill adds " 法力:%d".
    static std::string levelText(const SkillEntry& entry);
    // The name alone at the top level, else "%sLv%d".
    static std::string titleOf(const SkillItem& row);
    static std::string iconFrame(const SkillItem& row);
};

}  // namespace mora
