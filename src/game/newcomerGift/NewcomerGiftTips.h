#pragma once
// The newcomer gift popup over the hub: the next tier's items, the time left until it may be
// claimed, and the claim. It reads the role's progress once, when it is built: a claim's
// answer reaches the hub, not an open popup, and the next popup shows the next tier.
#include <optional>

#include "engine/core/Scheduler.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class Text;
}

namespace mora {

class NewcomerGiftTips : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/main/NewcomerGiftTips";
    static constexpr float kTickInterval = 1.f;

    static engine::RefPtr<NewcomerGiftTips> create();
    // Builds the popup; the opener adds it afterwards.
    void createLayerMenu();

protected:
    NewcomerGiftTips() = default;

private:
    void tick();
    void claim();

    engine::ui::Text* time_ = nullptr;
    int tier_ = 0;
    long long end_ = 0;
    bool claimable_ = false;
    engine::TimerHandle countdown_ = 0;
};

}  // namespace mora
