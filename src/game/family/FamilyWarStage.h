#pragma once
// The city war's week: the stage that the server's clock falls in, broken down in the
// device's time zone, and the seconds to the stage's last second.
namespace mora {

struct FamilyWarStage {
    enum Kind { Registration, Joining, Battle, Results };

    Kind kind = Results;
    long long secondsLeft = 0;

    static FamilyWarStage at(long long serverTime);
    // "家族报名中", "成员参战报名中", "城战争夺中" or "城战已结束".
    const char* label() const;
};

}  // namespace mora
