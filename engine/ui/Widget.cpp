/*
 * Turns the dispatcher's touches into a press with a highlight, callbacks and a click. A widget
 * holds one touch at a time by its id, from Began until it ends, is cancelled or the widget drops
 * it. Each step is offered first to the nearest ancestor that handles propagated touches, which
 * may cancel the press before the widget's own callback runs.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"

namespace engine::ui {

RefPtr<Widget> Widget::create() {
    return RefPtr<Widget>(new Widget());
}

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Widget::~Widget() {
    unregisterListener();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else {
        unregisterListener();
        cancelPress();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    if (swallow == swallow_) return;
    swallow_ = swallow;
    // The dispatcher reads the flag at registration; a held touch keeps the old listener
    // until it ends, which is harmless because swallowing only matters at Began.
    if (listener_) {
        unregisterListener();
        registerListener();
    }
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The touch stays held, so its release is still reported, as Canceled.
    if (!enabled) cancelPress();
    onEnabledChanged();
}

void Widget::registerListener() {
    if (listener_) return;
    TouchListener l;
    l.swallow = swallow_;
    l.onBegan = [this](Touch& t) { return onTouchBegan(t); };
    l.onMoved = [this](Touch& t) { onTouchMoved(t); };
    l.onEnded = [this](Touch& t) { onTouchEnded(t); };
    l.onCancelled = [this](Touch& t) { onTouchCancelled(t); };
    listener_ = Director::getInstance()->getEventDispatcher().addTouchListener(this, std::move(l));
}

void Widget::unregisterListener() {
    if (!listener_) return;
    // There may be no Director left when a widget is destroyed; its own state is cleared all the
    // same.
    if (Director* d = Director::instanceIfAny()) d->getEventDispatcher().removeListener(listener_);
    listener_ = 0;
    activeTouch_.reset();
    setHighlighted(false);
}

bool Widget::isClippedAway(Vec2 worldPoint) const {
    // One active clip that excludes the point is enough, however far up it sits.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* clip = dynamic_cast<const ClippingArea*>(n);
        if (clip && clip->isClippingActive() && !clip->clipContains(worldPoint)) return true;
    }
    return false;
}

bool Widget::hitTest(Vec2 worldPoint) const {
    return Node::hitTest(worldPoint) && !isClippedAway(worldPoint);
}

bool Widget::acceptsTouch() const {
    return touchEnabled_ && enabled_;
}

Widget* Widget::propagationTarget() const {
    if (!propagate_) return nullptr;
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->handlesPropagatedTouches()) return w;
    }
    return nullptr;
}

void Widget::propagate(TouchEventType type, const Touch& touch) {
    if (Widget* target = propagationTarget()) {
        // Holds the target for the call, in case its handler removes it from the tree.
        RefPtr<Widget> keep(target);
        target->interceptTouchEvent(type, this, touch);
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    (void)type;
    (void)sender;
    (void)touch;
}

bool Widget::onTouchBegan(const Touch& touch) {
    // A second finger is refused while the first is held.
    if (!acceptsTouch() || activeTouch_ || !hitTest(touch.location)) return false;
    activeTouch_ = touch.id;
    pressCancelled_ = false;
    touchBegan_ = touchMoved_ = touch.location;
    setHighlighted(true);
    // The handlers below may drop the last outside reference to this widget.
    RefPtr<Widget> keep(this);
    propagate(TouchEventType::Began, touch);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    // An empty activeTouch_ equals no id, so touches this widget does not hold fall out here.
    if (activeTouch_ != touch.id) return;
    touchMoved_ = touch.location;
    RefPtr<Widget> keep(this);
    // Sliding out and back in lights the widget again, unless the press was cancelled.
    setHighlighted(!pressCancelled_ && hitTest(touch.location));
    propagate(TouchEventType::Moved, touch);
    // The ancestor's handler may have made this widget let go of the touch, in which case nothing
    // more is reported.
    if (activeTouch_ == touch.id) fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch& touch) {
    if (activeTouch_ != touch.id) return;
    touchEnded_ = touch.location;
    RefPtr<Widget> keep(this);
    propagate(TouchEventType::Ended, touch);
    // Worked out after propagation, so a cancelPress made by the ancestor during this very event
    // still turns the click into Canceled.
    bool inside = highlighted_ && !pressCancelled_ && hitTest(touch.location);
    // Cleared before the callbacks, so they see the widget as no longer pressed and it can take a
    // new touch.
    activeTouch_.reset();
    setHighlighted(false);
    if (inside) {
        fireTouchEvent(TouchEventType::Ended);
        if (clickCallback_) {
            // Called through a copy because the callback may replace clickCallback_ while it runs.
            ClickCallback cb = clickCallback_;
            cb(this);
        }
        onClicked();
    } else {
        fireTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(const Touch& touch) {
    if (activeTouch_ != touch.id) return;
    touchEnded_ = touch.location;
    RefPtr<Widget> keep(this);
    propagate(TouchEventType::Canceled, touch);
    // The ancestor was told while the widget still counted as pressed; the widget's own callback
    // runs after the release.
    activeTouch_.reset();
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

void Widget::cancelPress() {
    if (!activeTouch_) return;
    // activeTouch_ is kept on purpose: later moves are still followed but cannot restore the
    // highlight, and the end of the touch then reports Canceled. onTouchBegan clears the flag for
    // the next press.
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::setHighlighted(bool highlighted) {
    // The hook runs on real changes only, so callers may set the same state repeatedly.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onPressStateChanged(highlighted);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    // The callback may replace itself or close the screen; call a copy.
    TouchCallback cb = touchCallback_;
    cb(this, type);
}

void Widget::onExit() {
    // A touch held when the widget leaves the tree never ends here; drop the pressed look.
    activeTouch_.reset();
    setHighlighted(false);
    Node::onExit();
}

}  // namespace engine::ui
