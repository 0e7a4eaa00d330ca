#pragma once
// A clipping view over a larger inner container that the player drags. The inner container
// is anchored at its lower left; its position is the scroll offset, from
// (view - inner) (top left shown) to (0, 0) (bottom right shown). Widgets inside pass their
// touches on: once a press travels more than kCancelDistance the view takes the drag over
// and the press ends as Canceled.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,
        AutoscrollEnded,
    };
    using EventCallback = std::function<void(ScrollView* sender, EventType type)>;
    // Travel after which a press inside becomes a drag of the view.
    static constexpr float kCancelDistance = 5.0f;

    static RefPtr<ScrollView> create();
    ~ScrollView() override;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view; the distance from the top is kept.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;
    // Replaces the inner container (its size becomes the inner size), shown from the top.
    void setInnerContainer(Layout* container);
    // Empties the inner container; the view itself keeps it. (Node::removeAllChildren
    // called through a Node pointer would drop the container itself.)
    void removeAllChildren();

    // How far the content has been scrolled down from its top, and the lowest offset.
    float getScrolledFromTop() const;
    float getMaxScrollFromTop() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 shows the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Animated; attenuated eases out.
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScroll_.has_value(); }

    // After a release, keep moving with the drag's speed and slow down.
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    bool isDragging() const { return drag_ && drag_->dragging; }
    // Travel of the touch that is down (0 when none).
    float getTouchMovedDistance() const { return drag_ ? drag_->moved : 0.f; }

    void update(float dt) override;
    void onExit() override;

protected:
    ScrollView();
    void onContentSizeChanged() override;
    bool handlesPropagatedTouches() const override { return true; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

    // Hooks: the container moved (the table recycles rows); a touch went down or up
    // (wasDrag tells whether it had become a drag).
    virtual void onContainerMoved() {}
    virtual void onPressStarted(const Touch& touch) { (void)touch; }
    virtual void onPressReleased(const Touch& touch, bool wasDrag, bool cancelled) {
        (void)touch;
        (void)wasDrag;
        (void)cancelled;
    }
    // Moves the container to the clamped offset and reports what that reached.
    void moveContainerTo(Vec2 position);
    Vec2 clampOffset(Vec2 position) const;
    Vec2 minOffset() const;

private:
    struct Drag {
        int id = 0;
        bool direct = false;
        bool dragging = false;
        float moved = 0;
        std::vector<WeakPtr<Widget>> senders;
        Vec2 lastPoint;
        double lastTime = 0;
        Vec2 velocity;
    };
    struct AutoScroll {
        Vec2 from, to;
        float duration = 0, elapsed = 0;
        bool attenuated = true;
    };
    void beginDrag(const Touch& touch, bool direct);
    void dragMoved(const Touch& touch);
    void dragReleased(const Touch& touch, bool cancelled);
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void emit(EventType type);

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool inertia_ = true;
    std::optional<Drag> drag_;
    std::optional<AutoScroll> autoScroll_;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
