#pragma once
// One achievement: a row of the list the achievement screen shows (one a type, the type's
// current achievement, id 0 when all are claimed) or a row of res/config/achievement.json.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class AchieveItem : public engine::Ref {
public:
    static engine::RefPtr<AchieveItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<AchieveItem> a(new AchieveItem());
        const bool ok = JsonRead::field(value, "achieveId", a->id_) &&
                        JsonRead::field(value, "achieveType", a->type_) &&
                        JsonRead::field(value, "achieveState", a->state_) &&
                        JsonRead::field(value, "achieveCondiction", a->condition_) &&
                        JsonRead::field(value, "achieveAward", a->award_);
        return ok ? a : nullptr;
    }
    // nullptr for a configuration row without its id, type or award.
    static engine::RefPtr<AchieveItem> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<AchieveItem> a(new AchieveItem());
        const bool ok = JsonRead::field(row, "id", a->id_) &&
                        JsonRead::field(row, "type", a->type_) &&
                        JsonRead::field(row, "condition", a->condition_) &&
                        JsonRead::field(row, "award", a->award_);
        if (!ok || a->id_ <= 0 || a->type_ <= 0) return nullptr;
        return a;
    }

    int getAchieveId() const { return id_; }
    // 1 VIP level, 2 level, 3 power, 4 tripod level, 5 arena rank, 6 login days, 7 map boss.
    int getAchieveType() const { return type_; }
    // 0 unreached, 1 may be claimed, 2 claimed.
    int getAchieveState() const { return state_; }
    // The threshold; for the map boss the map's index + 1.
    int getAchieveCondiction() const { return condition_; }
    // An id-count award ("1|50,1020|2").
    const std::string& getAchieveAward() const { return award_; }

private:
    int id_ = 0;
    int type_ = 0;
    int state_ = 0;
    int condition_ = 0;
    std::string award_;
};

}  // namespace mora
