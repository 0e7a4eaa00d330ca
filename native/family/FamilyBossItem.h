#pragma once
// One family guard boss of res/config/family_guard.json, as the guard tab shows it.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyBossItem : public engine::Ref {
public:
    // nullptr when the row is unusable.
    static engine::RefPtr<FamilyBossItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<FamilyBossItem> b(new FamilyBossItem());
        bool ok = JsonRead::field(row, "id", b->bossId_) &&
                  JsonRead::field(row, "name", b->name_) &&
                  JsonRead::field(row, "level", b->level_) && JsonRead::field(row, "hp", b->hp_);
        return ok ? b : nullptr;
    }

    // Matched against the five ids of a family level.
    int getBossId() const { return bossId_; }
    const std::string& getName() const { return name_; }
    int getLevel() const { return level_; }
    // The full HP.
    int getHp() const { return hp_; }

private:
    int bossId_ = 0;
    std::string name_;
    int level_ = 0;
    int hp_ = 0;
};

}  // namespace mora
