/*
 * Scrolls by moving one inner container inside a clipped view, with the container's position as
 * the only record of the offset. Jumps, drags and animation steps go through moveContainerTo,
 * which clamps, calls the subclass hook and then reports events. A touch fills drag_ until its
 * release, which may start an automatic scroll that update then advances. Starting a drag stops
 * such a scroll. Listeners can run arbitrary code in the middle of a move, so the touch and update
 * paths hold a reference to the view and work from copied values afterwards.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace engine::ui {
namespace {

// Inertia: the release speed carried on for this long-ish distance, then eased out.
constexpr float kInertiaFactor = 0.7f;
constexpr float kMinInertiaSpeed = 30.f;
// Moves older than this at release do not count towards its speed.
constexpr double kVelocityWindow = 0.1;

double now() {
    return Director::getInstance()->getTotalTime();
}

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return RefPtr<ScrollView>(new ScrollView());
}

ScrollView::ScrollView() : inner_(Layout::create()) {
    setClippingEnabled(true);
    setTouchEnabled(true);
    addChild(inner_.get());
}

ScrollView::~ScrollView() = default;

void ScrollView::onContentSizeChanged() {
    Layout::onContentSizeChanged();
    // Passing the current size back in enlarges the container if the view has outgrown it, and
    // clamps the offset to the new range. A shrinking view leaves the container's size alone.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

// The lower bound of the offset on each axis. A view 300 high over a container 1000 high gives y =
// -700, and a container that fits gives 0, so it cannot move. The result is never above 0, which
// std::clamp in clampOffset relies on.
Vec2 ScrollView::minOffset() const {
    Size view = getContentSize(), in = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

Vec2 ScrollView::clampOffset(Vec2 p) const {
    Vec2 lo = minOffset();
    return Vec2(std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f));
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    // Keep what is shown at the top edge: the distance from the top stays the same.
    float fromTop = getScrolledFromTop();
    // Both offsets must be read before the resize, since the distance from the top depends on the
    // old height. With a view of 300, a height of 1000 and y = -600, that distance is 100; growing
    // to 1200 puts y at 300 - 1200 + 100 = -800.
    float left = inner_->getPositionX();
    inner_->setContentSize(size);
    moveContainerTo(Vec2(left, view.height - size.height + fromTop));
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    moveContainerTo(position);
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::setInnerContainer(Layout* container) {
    if (!container || container == inner_.get()) return;
    // A running scroll holds offsets computed for the old container, so it must not carry on with
    // the new one.
    stopAutoScroll();
    // Holds the new container while it has no parent, as its old parent may have owned the last
    // reference.
    RefPtr<Layout> keep(container);
    container->removeFromParent();
    Node::removeChild(inner_.get());
    inner_ = container;
    // The offset arithmetic takes the position to be the container's lower left corner.
    inner_->setAnchorPoint(Vec2(0, 0));
    addChild(inner_.get());
    Size size = inner_->getContentSize();
    Size view = getContentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    inner_->setContentSize(size);
    // Set directly instead of through moveContainerTo, so no scroll events are sent. The hook is
    // called by hand, even if the position happens to equal the old one.
    inner_->setPosition(Vec2(0, view.height - size.height));
    onContainerMoved();
}

void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
}

float ScrollView::getScrolledFromTop() const {
    if (!inner_) return 0;
    return inner_->getPositionY() - (getContentSize().height - inner_->getContentSize().height);
}

float ScrollView::getMaxScrollFromTop() const {
    return -minOffset().y;
}

// Does nothing when the clamped target is where the container already is, so pushing on against an
// edge sends no repeated events. The hook runs before the listener, which therefore sees the
// subclass already up to date. Rising y moves toward the bottom and falling x toward the right; an
// edge is reported only by a move in its direction that reaches it.
void ScrollView::moveContainerTo(Vec2 position) {
    Vec2 target = clampOffset(position);
    Vec2 old = inner_->getPosition();
    if (target == old) return;
    inner_->setPosition(target);
    onContainerMoved();
    Vec2 lo = minOffset();
    emit(EventType::Scrolling);
    if (target.y != old.y) {
        if (target.y > old.y && target.y >= 0) emit(EventType::ScrollToBottom);
        if (target.y < old.y && target.y <= lo.y) emit(EventType::ScrollToTop);
    }
    if (target.x != old.x) {
        if (target.x < old.x && target.x <= lo.x) emit(EventType::ScrollToRight);
        if (target.x > old.x && target.x >= 0) emit(EventType::ScrollToLeft);
    }
}

void ScrollView::emit(EventType type) {
    if (!eventCallback_) return;
    // The reference keeps the view alive through the call, and the copy lets the listener replace
    // itself without destroying the function that is running.
    RefPtr<ScrollView> keep(this);
    EventCallback cb = eventCallback_;
    cb(this, type);
}

void ScrollView::jumpToTop() {
    stopAutoScroll();
    moveContainerTo(Vec2(inner_->getPositionX(), minOffset().y));
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    moveContainerTo(Vec2(inner_->getPositionX(), 0));
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    moveContainerTo(Vec2(0, inner_->getPositionY()));
}

void ScrollView::jumpToRight() {
    stopAutoScroll();
    moveContainerTo(Vec2(minOffset().x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    float lo = minOffset().y;
    // Vertical offsets run from the minimum at the top to 0 at the bottom, the reverse of
    // horizontal ones, where 0 is the left. With a minimum of -700, 25 percent gives -700 + 175 =
    // -525. Percentages outside 0 to 100 end up clamped to an edge.
    moveContainerTo(Vec2(inner_->getPositionX(), lo - lo * percent / 100.f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    moveContainerTo(Vec2(minOffset().x * percent / 100.f, inner_->getPositionY()));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), minOffset().y), seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startAutoScroll(Vec2(inner_->getPositionX(), 0), seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float lo = minOffset().y;
    startAutoScroll(Vec2(inner_->getPositionX(), lo - lo * percent / 100.f), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startAutoScroll(Vec2(minOffset().x * percent / 100.f, inner_->getPositionY()), seconds,
                    attenuated);
}

void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    // Clamped before the animation begins, so the easing runs its full course to a place that can
    // be reached instead of stopping short at the edge.
    target = clampOffset(target);
    // An immediate move ends without AutoscrollEnded, and also keeps update from dividing by a
    // zero duration.
    if (seconds <= 0) {
        stopAutoScroll();
        moveContainerTo(target);
        return;
    }
    autoScroll_ = AutoScroll{inner_->getPosition(), target, seconds, 0, attenuated};
    scheduleUpdate();
}

void ScrollView::stopAutoScroll() {
    if (!autoScroll_) return;
    autoScroll_.reset();
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!autoScroll_) {
        unscheduleUpdate();
        return;
    }
    AutoScroll& a = *autoScroll_;
    a.elapsed += dt;
    float t = std::min(1.f, a.elapsed / a.duration);
    // Cubic ease-out: halfway through the time, k is 1 - 0.125 = 0.875, so most of the way is
    // covered early.
    float k = a.attenuated ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    Vec2 target = a.from + (a.to - a.from) * k;
    bool done = t >= 1;
    // Lands exactly on the target, free of rounding from the interpolation.
    if (done) target = a.to;
    RefPtr<ScrollView> keep(this);
    moveContainerTo(target);
    // A listener may have stopped the scroll during the move, so autoScroll_ is tested again and
    // the reference a is not used past that point.
    if (done && autoScroll_) {
        stopAutoScroll();
        emit(EventType::AutoscrollEnded);
    }
}

void ScrollView::onExit() {
    // Neither a scroll nor a drag may survive leaving the scene, or it would still be pending when
    // the view comes back.
    stopAutoScroll();
    drag_.reset();
    Layout::onExit();
}

// Touches reach the view either directly (it lies under the touch) or through a widget
// inside that took the touch first; whichever comes first drives the drag, and a direct
// claim of the same touch takes over so that the view's own callbacks see it as well.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    if (direction_ == Direction::None) return;
    switch (type) {
        case TouchEventType::Began:
            if (!drag_) beginDrag(touch, false);
            // Remembers the widget so its press can be cancelled once the touch becomes a drag. A
            // second finger has another id and is not recorded.
            if (drag_ && drag_->id == touch.id) drag_->senders.emplace_back(sender);
            break;
        case TouchEventType::Moved:
            // A direct drag gets its moves from onTouchMoved; handling them here too would move
            // the container twice.
            if (drag_ && drag_->id == touch.id && !drag_->direct) dragMoved(touch);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            if (drag_ && drag_->id == touch.id && !drag_->direct)
                dragReleased(touch, type == TouchEventType::Canceled);
            break;
    }
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    bool sameTouch = drag_ && drag_->id == touch.id && !drag_->direct;
    // One touch drives the view at a time, so another finger is refused until the drag ends.
    if (drag_ && !sameTouch) return false;
    if (!Layout::onTouchBegan(touch)) return false;
    // Takes over the drag already begun through an inner widget, keeping its state and not calling
    // onPressStarted again.
    if (sameTouch)
        drag_->direct = true;
    else
        beginDrag(touch, true);
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchMoved(touch);
    if (drag_ && drag_->id == touch.id && drag_->direct) dragMoved(touch);
}

void ScrollView::onTouchEnded(const Touch& touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch);
    if (drag_ && drag_->id == touch.id && drag_->direct) dragReleased(touch, false);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch);
    if (drag_ && drag_->id == touch.id && drag_->direct) dragReleased(touch, true);
}

void ScrollView::beginDrag(const Touch& touch, bool direct) {
    stopAutoScroll();
    drag_ = Drag{};
    drag_->id = touch.id;
    drag_->direct = direct;
    drag_->lastPoint = touch.location;
    drag_->lastTime = now();
    // Called last, so the hook finds the drag in place and any automatic scroll stopped.
    onPressStarted(touch);
}

void ScrollView::dragMoved(const Touch& touch) {
    Drag& d = *drag_;
    d.moved = touch.movedDistance;
    if (!d.dragging && d.moved > kCancelDistance) {
        d.dragging = true;
        // Runs once per drag, when the travel first exceeds the limit. The pointers are weak
        // because a pressed widget can be destroyed while the finger is down.
        for (auto& s : d.senders)
            if (Widget* w = s.get()) w->cancelPress();
    }
    Vec2 delta = touch.location - touch.previousLocation;
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    double t = now();
    // If the clock has not advanced, the sample is skipped to avoid dividing by zero, and
    // lastPoint stays put so the distance counts next time. Moving 6 units at an unchanged time
    // and 4 more 0.02 s later gives 10 / 0.02 = 500 units per second.
    if (t > d.lastTime) {
        float span = static_cast<float>(t - d.lastTime);
        d.velocity = (touch.location - d.lastPoint) * (1.f / span);
        d.lastPoint = touch.location;
        d.lastTime = t;
    }
    // Only the current step is applied; the travel made before the limit was passed is not caught
    // up.
    if (d.dragging) {
        RefPtr<ScrollView> keep(this);
        moveContainerTo(inner_->getPosition() + delta);
    }
}

void ScrollView::dragReleased(const Touch& touch, bool cancelled) {
    Drag d = *drag_;
    // Cleared before the hook runs, so that isDragging is already false there; the copy d supplies
    // the rest.
    drag_.reset();
    RefPtr<ScrollView> keep(this);
    onPressReleased(touch, d.dragging, cancelled);
    if (!d.dragging || cancelled || !inertia_) return;
    // A finger that rested before lifting leaves an old speed behind, which must not fling the
    // content.
    if (now() - d.lastTime > kVelocityWindow) return;
    Vec2 v = d.velocity;
    if (direction_ == Direction::Vertical) v.x = 0;
    if (direction_ == Direction::Horizontal) v.y = 0;
    float speed = v.length();
    if (speed < kMinInertiaSpeed) return;
    // At 900 units per second the target lies 630 units on and the scroll takes 30 / 30 = 1
    // second. The time is held between 0.2 and 1.5 seconds, and startAutoScroll clamps the target
    // without shortening it. This glide also ends with AutoscrollEnded.
    Vec2 target = inner_->getPosition() + v * kInertiaFactor;
    float seconds = std::clamp(std::sqrt(speed) / 30.f, 0.2f, 1.5f);
    startAutoScroll(target, seconds, true);
}

}  // namespace engine::ui
