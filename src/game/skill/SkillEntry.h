#pragma once
// One entry of the own skill list: a skill line of the player's class. Its 1-based place in
// the list is its tag.
#include "engine/core/Ref.h"
#include "native/skill/SkillItem.h"

namespace mora {

struct SkillEntry {
    // The row of the current level; the level-1 row while the line is not learned.
    engine::RefPtr<SkillItem> skillItem;
    bool isLearned = false;
    // Proficiency within the current level; 0 while not learned.
    int exp = 0;
};

}  // namespace mora
