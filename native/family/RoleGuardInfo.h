#pragma once
// The own role's counters of the family guard and of the city war.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class RoleGuardInfo : public engine::Ref {
public:
    static engine::RefPtr<RoleGuardInfo> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<RoleGuardInfo> g(new RoleGuardInfo());
        bool ok = JsonRead::field(value, "cishu", g->cishu_) &&
                  JsonRead::field(value, "buyCishu", g->buyCishu_) &&
                  JsonRead::field(value, "gift", g->gift_) &&
                  JsonRead::field(value, "fightCityGift", g->fightCityGift_);
        return ok ? g : nullptr;
    }

    // Guard challenges left, and bought today (the next costs 20 x (bought + 1) gems).
    int getCishu() const { return cishu_; }
    int getBuyCishu() const { return buyCishu_; }
    // 1 when the guard chest was taken.
    int getGift() const { return gift_; }
    // 0 while the city-war salary has not been taken.
    int getFightCityGift() const { return fightCityGift_; }

private:
    int cishu_ = 0;
    int buyCishu_ = 0;
    int gift_ = 0;
    int fightCityGift_ = 0;
};

}  // namespace mora
