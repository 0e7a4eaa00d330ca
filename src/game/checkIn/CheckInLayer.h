#pragma once
// The daily check-in screen: a mark for each check-in done today, the check-in button, and
// a test once a second whether the local day has ended, which clears the marks. The reward
// is the server's; the toasts on its answer tell the client's own reckoning of it.
#include <array>

#include "src/ScreenLayer.h"

namespace mora {

class CheckInLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/checkIn/CheckInScene";
    static constexpr int kGoldPerLevel = 1000;
    static constexpr int kLastCheckInGems = 100;
    static constexpr float kDayEndInterval = 1.f;

    static engine::RefPtr<CheckInLayer> create();

protected:
    CheckInLayer() = default;

private:
    void createLayerMenu();
    void onCheckIn();
    void onCheckedIn();
    void showMarks();
    void onDayEnd();

    std::array<engine::Node*, 3> marks_{};
};

}  // namespace mora
