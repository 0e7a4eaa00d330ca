#pragma once
// One row of the activity award table (res/config/activity_award.json): the award of an
// activity (100 growth fund, 101 recharge, 102 spending, 103 login days) once its condition
// is reached.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class ActivityItem : public engine::Ref {
public:
    static engine::RefPtr<ActivityItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<ActivityItem> a(new ActivityItem());
        bool ok = JsonRead::field(row, "id", a->id_) &&
                  JsonRead::field(row, "activityId", a->activityId_) &&
                  JsonRead::field(row, "condition", a->condition_) &&
                  JsonRead::field(row, "award", a->award_);
        return ok ? a : nullptr;
    }

    // The claim key, and the key of the row's award state.
    int getID() const { return id_; }
    int getActivityId() const { return activityId_; }
    // Fund: the level; recharge and spending: the gems in total; login: the day.
    int getCondition() const { return condition_; }
    const std::string& getAward() const { return award_; }

private:
    int id_ = 0;
    int activityId_ = 0;
    int condition_ = 0;
    std::string award_;
};

}  // namespace mora
