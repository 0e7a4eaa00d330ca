/*
 * Declares the timed actions and the composites that combine them. Simple actions keep their
 * settings apart from the start values read in startWithTarget(), so an object can be started
 * again and a clone copies only settings. Composites own their parts by reference and pass start,
 * update, stop and detach on to them. Relative actions can be reversed because their change is
 * known in advance; MoveTo, BezierTo, ScaleTo, RotateTo and a plain FadeTo declare no reverse,
 * since their start is known only once they run.
 */
#pragma once
// Actions that run over a duration, and the composites that chain them.
#include <initializer_list>
#include <vector>

#include "engine/core/ActionBase.h"
#include "engine/core/Types.h"

namespace engine {

// Moves by a delta. Several moves running on one node add up.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Action* cloneImpl() const override { return new MoveBy(duration_, delta_); }
    Action* reverseImpl() const override { return new MoveBy(duration_, delta_ * -1.f); }

    Vec2 delta_;
    // start_ is the base of the move and is shifted by outside movement; previous_ is the position
    // last written, used to detect that movement.
    Vec2 start_, previous_;
};

// Writes absolute positions, so another move running on the same node is overwritten rather than
// added.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float d, Vec2 end) : ActionInterval(d), end_(end) {}
    Action* cloneImpl() const override { return new MoveTo(duration_, end_); }

private:
    Vec2 end_, start_;
};

// Whether these points are offsets or absolute positions depends on the action using them:
// BezierBy adds them to the start, BezierTo takes them as they are.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Cubic curve from the start position; the config points are relative to it.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
    Action* cloneImpl() const override { return new BezierBy(duration_, config_); }
    Action* reverseImpl() const override;

    BezierConfig config_;
    Vec2 start_, previous_;
};

// Cubic curve with absolute control and end points.
class BezierTo : public ActionInterval {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
    Action* cloneImpl() const override { return new BezierTo(duration_, config_); }

private:
    BezierConfig config_;
    Vec2 start_;
};

// Width and height scales run separately; the single-value factory uses one goal for both.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    Action* cloneImpl() const override { return new ScaleTo(duration_, endX_, endY_); }

    // Not private, because ScaleBy replaces the goal each time it starts.
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    // The factors passed to ScaleTo only fill the goal until startWithTarget() computes the real
    // one.
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    Action* cloneImpl() const override { return new ScaleBy(duration_, byX_, byY_); }
    Action* reverseImpl() const override;

private:
    // Kept apart from endX_ and endY_, which are overwritten at every start; clone and reverse
    // need the original factors.
    float byX_, byY_;
};

// Degrees, clockwise.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float d, float delta) : ActionInterval(d), delta_(delta) {}
    Action* cloneImpl() const override { return new RotateBy(duration_, delta_); }
    Action* reverseImpl() const override { return new RotateBy(duration_, -delta_); }

private:
    float delta_;
    // Set at each start, so a repeated turn continues from the angle reached.
    float start_ = 0;
};

// Turns the short way round to the angle and ends exactly on it.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float d, float angle) : ActionInterval(d), end_(angle) {}
    Action* cloneImpl() const override { return new RotateTo(duration_, end_); }

private:
    float end_;
    // start_ is the angle without full turns, and diff_ the signed turn from it, within -180 to
    // 180.
    float start_ = 0, diff_ = 0;
};

// Starts from whatever opacity the node has, not from a fixed value.
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    Action* cloneImpl() const override { return new FadeTo(duration_, end_); }

    uint8_t end_;
    uint8_t start_ = 255;
};

// Does not make the node transparent first: on a node already at 255 it changes nothing, so set
// the opacity to 0 beforehand for a visible fade.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);

protected:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
    Action* cloneImpl() const override { return new FadeIn(duration_); }
    // Defined in the .cpp file because FadeOut is not complete yet here.
    Action* reverseImpl() const override;
    friend class FadeOut;
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);

protected:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
    Action* cloneImpl() const override { return new FadeOut(duration_); }
    // Reverses to a fade up to 255, not to the opacity the node had before fading out.
    Action* reverseImpl() const override { return new FadeIn(duration_); }
    friend class FadeIn;
};

// Has no update() of its own and changes nothing on the node; in a Sequence its duration pushes
// back the start of the parts after it.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);

protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
    Action* cloneImpl() const override { return new DelayTime(duration_); }
    Action* reverseImpl() const override { return new DelayTime(duration_); }
};

// Runs its actions one after the other; time left over by one goes to the next.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Sequence> create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Start time of each part in seconds, with the same indexes as actions_.
    std::vector<double> starts_;
    // Index of the part in progress or next to start; equal to the number of parts once all have
    // run.
    size_t current_ = 0;
    // Tells a part that is waiting from one that is running, so each is started once per run and
    // only a running one is stopped.
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Spawn> create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // One flag per part, sized at each start, so a short part is not updated again while longer
    // ones go on.
    std::vector<bool> finished_;
};

// Runs one action object a fixed number of times by stopping and restarting it, not by making
// copies.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

protected:
    Repeat(RefPtr<FiniteTimeAction> inner, unsigned times);
    Action* cloneImpl() const override { return new Repeat(inner_->clone(), times_); }
    Action* reverseImpl() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    // Rounds finished in this run; it also gives the time at which the current round began.
    unsigned completed_ = 0;
};

// Restarts its action whenever it ends, carrying the overshoot; never done.
class RepeatForever : public Action {
public:
    // Returns null for a null action. The result is an Action but not a FiniteTimeAction, so it
    // cannot be passed to Sequence or Spawn.
    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void step(float dt) override;
    // The manager therefore never retires it by itself; it runs until it is removed.
    bool isDone() const override { return false; }

protected:
    explicit RepeatForever(RefPtr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
    Action* cloneImpl() const override { return new RepeatForever(inner_->clone()); }
    Action* reverseImpl() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
