/*
 * Builds a PK candidate from a JSON object and then offers it for reading only. A candidate is
 * handed out complete or not at all, so callers of fromJson need just a null check.
 */
#pragma once
// A player the PK list offers for attack.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class PkPlayer : public engine::Ref {
public:
    static engine::RefPtr<PkPlayer> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<PkPlayer> p(new PkPlayer());
        // Reading stops at the first failure: if level is unusable, the roleId already stored is
        // discarded together with the object.
        bool ok = JsonRead::field(value, "roleId", p->roleId_) &&
                  JsonRead::field(value, "level", p->level_) &&
                  JsonRead::field(value, "power", p->power_) &&
                  JsonRead::field(value, "occupation", p->occupation_) &&
                  JsonRead::field(value, "sex", p->sex_) &&
                  JsonRead::field(value, "pkValue", p->pkValue_) &&
                  JsonRead::field(value, "isInProtect", p->isInProtect_) &&
                  JsonRead::field(value, "name", p->name_) &&
                  JsonRead::field(value, "familyName", p->familyName_);
        return ok ? p : nullptr;
    }

    int getRoleId() const { return roleId_; }
    int getLevel() const { return level_; }
    int getPower() const { return power_; }
    int getOccupation() const { return occupation_; }
    int getSex() const { return sex_; }
    int getPkValue() const { return pkValue_; }
    // Handed out as the number that was read, not reduced to a bool, so values other than 0 and 1
    // pass through.
    int getIsInProtect() const { return isInProtect_; }
    // Refers to the string inside this object, so the reference must not outlive the player.
    const std::string& getName() const { return name_; }
    const std::string& getFamilyName() const { return familyName_; }

private:
    int roleId_ = 0;
    int level_ = 0;
    int power_ = 0;
    int occupation_ = 0;
    int sex_ = 0;
    int pkValue_ = 0;
    int isInProtect_ = 0;
    std::string name_;
    std::string familyName_;
};

}  // namespace mora
