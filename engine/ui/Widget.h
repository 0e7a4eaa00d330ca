#pragma once
// Base of every touchable widget. A widget takes a touch that begins inside its box (and
// inside every clipping ancestor), shows itself pressed while the touch stays inside, and
// reports Ended only when the touch is released inside; a release outside, a press taken
// over by a scrolling ancestor, or a cancel from the platform reports Canceled instead.
#include <functional>
#include <optional>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static RefPtr<Widget> create();
    ~Widget() override;

    // A widget that takes no touches lets them through to whatever lies below.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A swallowing widget keeps a touch it took from the listeners below it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touches and shows its disabled look where it has one.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A dimmed widget looks disabled (its disabled picture, or greyed) whether or not it
    // takes touches.
    void setBright(bool bright) { bright_ = bright; }
    bool isBright() const { return bright_; }
    // Presses inside a scroll view move the view once they travel far enough.
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // One callback per widget; a new one replaces the old.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Called on Ended (a tap released inside), after the touch callback.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    // Whether a tap here reaches any code: a touch or click callback, or a kind's own (a
    // tick box's event, a cover's tap). The binding walk asks it of every shown button.
    virtual bool hasTouchHandler() const { return touchCallback_ || clickCallback_; }

    bool isHighlighted() const { return highlighted_; }
    // True between Began and Ended/Canceled of the touch this widget holds.
    bool isPressed() const { return activeTouch_.has_value(); }
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // Inside the box and inside every clipping ancestor.
    bool hitTest(Vec2 worldPoint) const override;
    // Clipping ancestors only (a widget outside a list's view cannot be touched).
    bool isClippedAway(Vec2 worldPoint) const;

    // Ends the current press without Ended: the scroll container that takes over a drag,
    // or a screen that closes, calls it. The callback sees Canceled when the touch ends.
    void cancelPress();

    void onExit() override;

protected:
    Widget();

    // Hooks for derived widgets.
    virtual void onPressStateChanged(bool highlighted) { (void)highlighted; }
    virtual void onEnabledChanged() {}
    // Scroll containers receive the touches of widgets inside them through this.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
    // Whether a touch beginning here may be taken at all (default: touch on and enabled).
    virtual bool acceptsTouch() const;

    // The touch handlers; derived widgets extend them and call the base.
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);
    // Ended inside, after the callbacks have been told.
    virtual void onClicked() {}

    void setHighlighted(bool highlighted);
    void fireTouchEvent(TouchEventType type);
    // The nearest ancestor widget that handles propagated touches.
    Widget* propagationTarget() const;
    virtual bool handlesPropagatedTouches() const { return false; }

private:
    void registerListener();
    void unregisterListener();
    void propagate(TouchEventType type, const Touch& touch);

    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    std::optional<int> activeTouch_;
    ListenerHandle listener_ = 0;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

// A container that keeps its children inside its box when drawn and touched.
class ClippingArea {
public:
    virtual ~ClippingArea() = default;
    // True when the point (world space) lies inside what this node lets through.
    virtual bool clipContains(Vec2 worldPoint) const = 0;
    virtual bool isClippingActive() const = 0;
};

}  // namespace engine::ui
