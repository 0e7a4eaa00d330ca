/*
 * Builds a skill row from its JSON configuration, refusing it as a whole when a field cannot be
 * read.
 */
#include "native/skill/SkillItem.h"

namespace mora {

engine::RefPtr<SkillItem> SkillItem::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<SkillItem> s(new SkillItem());
    // An absent key keeps the member's default, such as type 1; a value of the wrong kind stops
    // the chain.
    bool ok = JsonRead::field(row, "id", s->skillId_) &&
              JsonRead::field(row, "occupation", s->occupation_) &&
              JsonRead::field(row, "level", s->level_) && JsonRead::field(row, "name", s->name_) &&
              JsonRead::field(row, "description", s->description_) &&
              JsonRead::field(row, "iconId", s->iconId_) &&
              JsonRead::field(row, "type", s->type_) &&
              JsonRead::field(row, "use_energy", s->useEnergy_) &&
              JsonRead::field(row, "requiredExp", s->requiredExp_) &&
              JsonRead::field(row, "roleLevel", s->roleLevel_);
    // A row without an id still has 0 and is refused here.
    if (!ok || s->skillId_ <= 0) return nullptr;
    return s;
}

}  // namespace mora
