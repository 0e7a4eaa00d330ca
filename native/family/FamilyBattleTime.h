#pragma once
// The server's clock as the city-war data brought it.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyBattleTime : public engine::Ref {
public:
    explicit FamilyBattleTime(int serverTime = 0) : serverTime_(serverTime) {}
    // Epoch seconds.
    int getServerTime() const { return serverTime_; }

private:
    int serverTime_ = 0;
};

}  // namespace mora
