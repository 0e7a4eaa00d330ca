#pragma once
// The lucky-draw wheel: twelve prize boxes in a ring round the Draw button, the free draws
// left and their countdown. The service picks the prize; the screen spins the arrow three
// turns, lands it on the won slot, lights that box, flies the prize to the hub's bag
// button and shows what arrived. While that plays a cover swallows every touch.
#include <array>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "src/ScreenLayer.h"
#include "src/game/activity/AwardItem.h"

namespace engine {
class Sprite;
namespace ui {
class ClippingNode;
class Text;
class TouchCover;
}  // namespace ui
}  // namespace engine

namespace mora {

class LotteryLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/lottery/LotteryScene";
    static constexpr const char* kItemLayout = "ui/lottery/LotteryItemNode";
    static constexpr const char* kStencilFrame = "lottery_itembox.png";
    static constexpr int kSlots = 12;
    // The Draw button's radius: every slot's arrow stands on this circle round it.
    static constexpr float kRadius = 119.f / 2;
    static constexpr int kSpinSteps = 36;
    static constexpr float kStepDelay = 0.08f;
    static constexpr float kSpotlightTime = 1.f;
    static constexpr float kFlightTime = 1.5f;
    static constexpr float kFlightScale = 0.4f;
    static constexpr float kCopyOffset = 30.f;
    static constexpr uint8_t kSpotlightAlpha = 160;
    // How long a release waits for its answer before Draw sends again (a refusal brings
    // none).
    static constexpr float kAnswerWait = 3.f;

    // One slot: the arrow's rotation (degrees clockwise from the top) and offset from the
    // Draw button, and where the slot's box stands on the screen.
    struct SlotPos {
        float angel = 0;
        float arrowX = 0, arrowY = 0;
        float x = 0, y = 0;
    };

    static engine::RefPtr<LotteryLayer> create();

    // The arrow's geometry of slot 1 to 12 (the box position left 0).
    static SlotPos slotGeometry(int slot);
    const SlotPos& relativePos(int slot) const {
        return relativePos_.at(static_cast<size_t>(slot - 1));
    }
    int callBackIndex() const { return callBackIndex_; }

    void clear();

protected:
    LotteryLayer() = default;

private:
    void createLayerMenu();
    void buildSlot(int slot);
    engine::RefPtr<engine::Node> makeItem(const AwardItem& award) const;
    void openCard(const AwardItem& award);

    void onFreeCount();
    void showClosed();
    void tick();

    void onDraw();
    void onPlay();
    bool playable(int slot) const;
    void runSteps();
    void step();
    void sequenceEnded();
    void reveal();
    void arrived();
    void setArrow(int slot);
    // Drops the cover and asks for the counters again.
    void finish();

    std::array<SlotPos, kSlots> relativePos_{};
    std::array<engine::Node*, kSlots> itemNodeList_{};
    // The first award of each slot's row; none past the table's rows or for a row without one.
    std::array<std::optional<AwardItem>, kSlots> slotAwards_{};
    engine::Vec2 drawBtnPos_;
    int callBackIndex_ = 1;
    int roundCount_ = kSpinSteps;
    int endKey_ = 1;
    int round_ = 1;
    bool waiting_ = false;
    bool playing_ = false;
    uint64_t waitTimer_ = 0;
    int left_ = 0;
    engine::TimerHandle tickSchedule_ = 0;

    engine::Node* panel_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    engine::ui::Text* countLabel_ = nullptr;
    engine::ui::Text* timeLabel_ = nullptr;
    engine::ui::TouchCover* swallowLayer_ = nullptr;
    engine::ui::ClippingNode* clipper_ = nullptr;
    engine::Sprite* stencil_ = nullptr;
    engine::RefPtr<engine::Node> flying_;
};

}  // namespace mora
