#pragma once
// One elite boss of res/config/boss.json: its number on the ladder (1 to 24), name, level
// and drop string. The service reads the same rows for the boss's fighter values.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class BossItem : public engine::Ref {
public:
    static constexpr int kBossCount = 24;

    // nullptr when the row is unusable or its number is off the ladder.
    static engine::RefPtr<BossItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<BossItem> b(new BossItem());
        bool ok =
            JsonRead::field(row, "number", b->number_) && JsonRead::field(row, "name", b->name_) &&
            JsonRead::field(row, "level", b->level_) && JsonRead::field(row, "drops", b->dropStr_);
        if (!ok || b->number_ < 1 || b->number_ > kBossCount) return nullptr;
        return b;
    }

    int getNumber() const { return number_; }
    const std::string& getName() const { return name_; }
    int getLevel() const { return level_; }
    // Entries "toolsId|count:probability", the probability out of 10000.
    const std::string& getDropStr() const { return dropStr_; }

private:
    int number_ = 0;
    std::string name_;
    int level_ = 0;
    std::string dropStr_;
};

}  // namespace mora
