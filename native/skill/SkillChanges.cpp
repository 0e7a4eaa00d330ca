/*
 * Reads the skill changes of a server answer. Each value is turned into plain data or a
 * SkillListItem first, and the store is touched only when the resulting change is applied.
 */
#include "native/skill/SkillChanges.h"

#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

engine::RefPtr<SkillListItem> skillFrom(const Json& e) {
    int id = 0;
    int exp = 0;
    // Both keys are asked for by name because JsonRead::field lets an absent key pass; without
    // this a skill lacking "exp" would read as 0.
    if (!e.is_object() || !e.contains("skillId") || !e.contains("exp") ||
        !JsonRead::field(e, "skillId", id) || !JsonRead::field(e, "exp", exp)) {
        return nullptr;
    }
    return engine::makeRef<SkillListItem>(id, exp);
}

}  // namespace

void SkillChanges::addReaders(ChangeReaderTable& table) {
    table.add("skillList", skillList);
    table.add("upgradedSkill", upgradedSkill);
    table.add("settingSkills", settingSkills);
}

bool SkillChanges::skillList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, skillFrom, &GlobalData::skillList_, out);
}

bool SkillChanges::upgradedSkill(Json& value, StoreChanges::Change& out) {
    auto skill = skillFrom(value);
    if (!skill) return false;
    // The captured reference keeps the skill alive until the change is applied.
    out.apply = [skill](GlobalData& g) { g.upgradedSkill_ = skill; };
    return true;
}

bool SkillChanges::settingSkills(Json& value, StoreChanges::Change& out) {
    std::vector<int> ids;
    if (!JsonRead::intArray(value, ids)) return false;
    // Replaces the whole list and keeps the order of the ids, which is the order of use.
    out.apply = [ids](GlobalData& g) { g.settingSkills_ = ids; };
    return true;
}

}  // namespace mora
