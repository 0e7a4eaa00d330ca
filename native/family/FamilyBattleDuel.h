#pragma once
// One duel of a city-war match: the winner strikes, the loser falls.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyBattleDuel : public engine::Ref {
public:
    static engine::RefPtr<FamilyBattleDuel> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyBattleDuel> d(new FamilyBattleDuel());
        bool ok = JsonRead::field(value, "roleA", d->roleA_) &&
                  JsonRead::field(value, "roleB", d->roleB_) &&
                  JsonRead::field(value, "roleAHp", d->roleAHp_) &&
                  JsonRead::field(value, "roleAMp", d->roleAMp_) &&
                  JsonRead::field(value, "addHp", d->addHp_) &&
                  JsonRead::field(value, "addMp", d->addMp_);
        return ok ? d : nullptr;
    }

    // The winner's and the loser's fighter ids.
    int getRoleA() const { return roleA_; }
    int getRoleB() const { return roleB_; }
    // The winner's HP and MP when the duel is over, and what it regains afterwards.
    int getRoleAHp() const { return roleAHp_; }
    int getRoleAMp() const { return roleAMp_; }
    int getAddHp() const { return addHp_; }
    int getAddMp() const { return addMp_; }

private:
    int roleA_ = 0;
    int roleB_ = 0;
    int roleAHp_ = 0;
    int roleAMp_ = 0;
    int addHp_ = 0;
    int addMp_ = 0;
};

}  // namespace mora
