#pragma once
// One learned skill: the id of its current level's row and its proficiency.
#include "engine/core/Ref.h"

namespace mora {

class SkillListItem : public engine::Ref {
public:
    SkillListItem(int skillId, int exp) : skillId_(skillId), exp_(exp) {}
    int getSkillId() const { return skillId_; }
    int getExp() const { return exp_; }

private:
    int skillId_;
    int exp_;
};

}  // namespace mora
