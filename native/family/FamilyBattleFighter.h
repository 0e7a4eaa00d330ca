#pragma once
// One fighter of a side of a city-war match, as the match began.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyBattleFighter : public engine::Ref {
public:
    static engine::RefPtr<FamilyBattleFighter> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyBattleFighter> f(new FamilyBattleFighter());
        bool ok = JsonRead::field(value, "id", f->id_) && JsonRead::field(value, "hp", f->hp_) &&
                  JsonRead::field(value, "mp", f->mp_) &&
                  JsonRead::field(value, "level", f->level_) &&
                  JsonRead::field(value, "nichname", f->nichname_) &&
                  JsonRead::field(value, "sex", f->sex_) &&
                  JsonRead::field(value, "occupation", f->occupation_);
        return ok ? f : nullptr;
    }

    // The duels name fighters by it.
    int getId() const { return id_; }
    // HP and MP at the start of the match: the full bars.
    int getHp() const { return hp_; }
    int getMp() const { return mp_; }
    int getLevel() const { return level_; }
    const std::string& getNichname() const { return nichname_; }
    int getSex() const { return sex_; }
    int getOccupation() const { return occupation_; }

private:
    int id_ = 0;
    int hp_ = 0;
    int mp_ = 0;
    int level_ = 0;
    std::string nichname_;
    int sex_ = 0;
    int occupation_ = 0;
};

}  // namespace mora
