#pragma once
// The own role's state of one month card (0 the card of 250, 1 the card of 500).
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class MonthCardItem : public engine::Ref {
public:
    static engine::RefPtr<MonthCardItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<MonthCardItem> m(new MonthCardItem());
        bool ok = JsonRead::field(value, "buyTime", m->buyTime_) &&
                  JsonRead::field(value, "state", m->activityState_);
        return ok ? m : nullptr;
    }

    int getBuyTime() const { return buyTime_; }
    // 1 bought and today's gems not taken, 0 taken today; anything else: not bought.
    int getActivityState() const { return activityState_; }

private:
    int buyTime_ = 0;
    int activityState_ = -1;
};

}  // namespace mora
