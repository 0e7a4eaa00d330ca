#pragma once
// One skill configuration row: one level of one skill line. The rows of a line have
// consecutive ids from level 1 upward; lines lie at least 30 ids apart.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class SkillItem : public engine::Ref {
public:
    // A row of res/config/skill.json; nullptr when unusable.
    static engine::RefPtr<SkillItem> fromConfig(const Json& row);

    int getSkillId() const { return skillId_; }
    int getRoleOccupation() const { return occupation_; }
    int getLevel() const { return level_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getIconId() const { return iconId_; }
    // 1 active, 2 passive.
    int getType() const { return type_; }
    int getUse_energy() const { return useEnergy_; }
    int getRequiredExp() const { return requiredExp_; }
    int getRoleLevel() const { return roleLevel_; }

private:
    int skillId_ = 0;
    int occupation_ = 0;
    int level_ = 0;
    std::string name_;
    std::string description_;
    int iconId_ = 0;
    int type_ = 1;
    int useEnergy_ = 0;
    int requiredExp_ = 0;
    int roleLevel_ = 0;
};

}  // namespace mora
