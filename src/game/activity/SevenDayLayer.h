#pragma once
// The seven-day tasks on a full screen of their own, under the countdown of the six-day
// window, computed once at creation. It asks for nothing itself: the opener sends
// requestStartActivityState() after adding it, and every "Update_SevenDayList" redraws the
// rows.
#include <string>

#include "engine/core/Scheduler.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class ListView;
class Text;
}  // namespace engine::ui

namespace mora {

class SevenDayLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/activity/SevenDayLayer";

    static engine::RefPtr<SevenDayLayer> create();

    void clear() { close(); }
    void close() override;

protected:
    SevenDayLayer() = default;

private:
    void build();
    void tick();
    void onSevenDayList();

    engine::TimerHandle tickSchedule_ = 0;
    long long left_ = 0;
    float rowWidth_ = 0;
    engine::ui::ListView* rows_ = nullptr;
    engine::ui::Text* timeLabel_ = nullptr;
};

}  // namespace mora
