#pragma once
// Ending the running exploration at once: the price in gems, fixed when the dialog opens.
// Finishing sends the speed-up and says so at once, before any answer; the PK map redraws
// its city on "exploration_change". The PK map adds the dialog to itself.
#include "src/ScreenLayer.h"

namespace mora {

class PKSpeedUpTips : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/PkSpeedUpTips";

    // An empty layer, until setup builds it.
    static engine::RefPtr<PKSpeedUpTips> create();
    void setup(long long price);

    // One gem for every started 120 s of the seconds left.
    static long long priceFor(long long secondsLeft);

protected:
    PKSpeedUpTips() = default;

private:
    void finish();

    long long price_ = 0;
};

}  // namespace mora
