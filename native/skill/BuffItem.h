#pragma once
// One buff configuration row.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class BuffItem : public engine::Ref {
public:
    // A row of res/config/buff.json; nullptr when unusable.
    static engine::RefPtr<BuffItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<BuffItem> b(new BuffItem());
        if (!JsonRead::field(row, "id", b->buffId_) || !JsonRead::field(row, "name", b->name_) ||
            !JsonRead::field(row, "roundTime", b->roundTime_) || b->buffId_ <= 0) {
            return nullptr;
        }
        return b;
    }

    int getBuffId() const { return buffId_; }
    const std::string& getName() const { return name_; }
    // Rounds it lasts; 99 and above means for the whole fight.
    int getRoundTime() const { return roundTime_; }

private:
    int buffId_ = 0;
    std::string name_;
    int roundTime_ = 0;
};

}  // namespace mora
