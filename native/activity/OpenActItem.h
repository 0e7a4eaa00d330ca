#pragma once
// One award of the server-opening events (res/config/open_activity.json). Types: 1 days
// with a recharge, 2 gems recharged, 3 gems spent, 4 level ranking, 5 arena ranking.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class OpenActItem : public engine::Ref {
public:
    static engine::RefPtr<OpenActItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<OpenActItem> a(new OpenActItem());
        bool ok = JsonRead::field(row, "id", a->id_) &&
                  JsonRead::field(row, "type", a->activityType_) &&
                  JsonRead::field(row, "condition", a->condition_) &&
                  JsonRead::field(row, "awardType", a->awardType_) &&
                  JsonRead::field(row, "award", a->awardStr_);
        return ok ? a : nullptr;
    }

    int getID() const { return id_; }
    int getActivityType() const { return activityType_; }
    // Days, gems or gems by type; the place 1 to 5 on the rankings.
    int getCondition() const { return condition_; }
    // 1: the whole award list; else one equipment entry of the player's choice.
    int getAwardType() const { return awardType_; }
    const std::string& getAwardStr() const { return awardStr_; }

private:
    int id_ = 0;
    int activityType_ = 0;
    int condition_ = 0;
    int awardType_ = 1;
    std::string awardStr_;
};

}  // namespace mora
