/*
 * Turns progress from 0 to 1 into node changes, and builds longer actions out of shorter ones.
 * Simple actions read the node's state when they start and compute later states from it, so they
 * must be started before they are updated. Sequence, Spawn and Repeat convert their own progress
 * back into seconds, then start, update and stop their parts from that. RepeatForever has no total
 * length, so it steps its inner action with frame time instead. Composites check the target after
 * finishing a part and do no more work once it has left the tree.
 */
#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

// Ends exactly on b, whatever the rounding of a + (b - a).
float lerp(float a, float b, float t) {
    return t >= 1 ? b : a + (b - a) * t;
}

// Weights the four points by the cubic Bernstein polynomials, which add up to 1. At t = 0.5 the
// weights are 0.125, 0.375, 0.375 and 0.125; at t = 1 only the end position counts.
Vec2 bezier(const BezierConfig& c, Vec2 start, float t) {
    float u = 1 - t;
    float w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
    return start * w0 + c.controlPoint1 * w1 + c.controlPoint2 * w2 + c.endPosition * w3;
}

// Takes a reference to each non-null action in the given order, so the composite shares ownership
// with the caller. Nulls are logged and dropped rather than failing the whole composite. An empty
// range gives an empty list.
std::vector<RefPtr<FiniteTimeAction>> retainAll(const FiniteTimeAction* const* begin,
                                                const FiniteTimeAction* const* end,
                                                const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (auto it = begin; it != end; ++it) {
        if (*it)
            out.emplace_back(const_cast<FiniteTimeAction*>(*it));
        else
            log("%s: null action skipped", who);
    }
    return out;
}

// A running composite whose target left the tree stops at once: callbacks bound to a node
// never run after it has gone.
bool targetGone(Node* target) {
    // A null target counts as not gone, because there is no node to ask.
    return target && !target->isRunning();
}

}  // namespace

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no outside movement unless the node really moved
    // in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last frame is kept on top of this move.
    Vec2 current = target_->getPosition();
    // Shifts the base by whatever moved the node since our last write. With start 0 and delta 10,
    // t = 0.5 puts the node at 5; if something else moves it to 8, the base becomes 3 and the move
    // ends at 13.
    start_ = start_ + (current - previous_);
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the starting point is read from the node; later outside moves are overwritten by the
    // next update.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierBy>(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // Same correction as in MoveBy::update, so a curve and other relative moves add up.
    start_ = start_ + (current - previous_);
    // The curve is evaluated from the origin because the config points are offsets; the base is
    // added afterwards.
    Vec2 p = start_ + bezier(config_, Vec2(), t);
    target_->setPosition(p);
    previous_ = p;
}

// Walks the same curve backwards by swapping the control points and measuring them from the old
// end. On one axis, points 2, 6 and end 10 become -4, -8 and end -10: started at 10, the node
// passes the same control points 6 and 2 and returns to 0.
Action* BezierBy::reverseImpl() const {
    BezierConfig r{config_.controlPoint2 - config_.endPosition,
                   config_.controlPoint1 - config_.endPosition, config_.endPosition * -1.f};
    return new BezierBy(duration_, r);
}

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierTo>(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    // The configured end is used directly, so rounding in the weighted sum cannot leave the node
    // slightly off.
    target_->setPosition(t >= 1 ? config_.endPosition : bezier(config_, start_, t));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scale, scale));
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, scale, scale));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The goal is worked out at every start, after the base class has read the current scale.
    // Repeating a factor of 2 from scale 1 therefore gives 2, then 4.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

Action* ScaleBy::reverseImpl() const {
    // A zero factor cannot be undone by multiplying, so there is no reverse. The null makes the
    // reverse of an enclosing Sequence, Spawn or Repeat null too. Otherwise a factor of 2 reverses
    // to 0.5.
    if (byX_ == 0 || byY_ == 0) return nullptr;
    return new ScaleBy(duration_, 1 / byX_, 1 / byY_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float deltaAngle) {
    return RefPtr<RotateBy>(new RotateBy(duration, deltaAngle));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(lerp(start_, start_ + delta_, t));
}

RefPtr<RotateTo> RotateTo::create(float duration, float angle) {
    return RefPtr<RotateTo>(new RotateTo(duration, angle));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Full turns are dropped from the start angle so that only the direction it faces matters.
    // fmod keeps the sign, so start_ may be negative.
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = std::fmod(end_ - start_, 360.f);
    // After fmod the difference lies strictly between -360 and 360, so one correction brings it
    // into -180 to 180. From 350 to 10 the difference is -340, which becomes 20: the node passes
    // 360 halfway instead of turning back. Exactly 180 either way is left alone.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = lerp(start_, end_, t);
    // Rounds to the nearest value and clamps before narrowing, since an out-of-range value would
    // wrap in uint8_t. Fading from 255 to 0, t = 0.5 gives 127.5, which is stored as 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}
Action* FadeIn::reverseImpl() const {
    return new FadeOut(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

// Sequence

static float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    // Added up in double so that rounding does not build up over many parts; only the total is
    // narrowed.
    double sum = 0;
    for (auto& a : actions) sum += a->getDuration();
    return static_cast<float>(sum);
}

RefPtr<Sequence> Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return RefPtr<Sequence>(
        new Sequence(retainAll(actions.begin(), actions.end(), "Sequence::create")));
}

RefPtr<Sequence> Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    const FiniteTimeAction* const* p = actions.data();
    return RefPtr<Sequence>(new Sequence(retainAll(p, p + actions.size(), "Sequence::create")));
}

// The base class is initialised before the members, so the total is computed while the argument
// still holds the actions; only then are they moved away.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(totalDuration(actions)), actions_(std::move(actions)) {
    // Records when each part begins, as a running sum. Durations 1, 2 and 0.5 give starts 0, 1 and
    // 3.
    double at = 0;
    for (auto& a : actions_) {
        starts_.push_back(at);
        at += a->getDuration();
    }
}

// Copies the parts as well, because each part holds its own run state and two running sequences
// could not share it.
Action* Sequence::cloneImpl() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : actions_) copies.push_back(a->clone());
    return new Sequence(std::move(copies));
}

// Reverses both the order and each part. One part without a reverse makes the whole result null,
// rather than a sequence with a gap.
Action* Sequence::reverseImpl() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        RefPtr<FiniteTimeAction> r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return new Sequence(std::move(reversed));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the cursor is reset. Parts are started in update() when their turn comes, so each reads
    // the node as the part before it left it.
    current_ = 0;
    currentStarted_ = false;
}

// Finishes each part whose time has passed and feeds the rest of the time to the next one. With
// durations 1 and 2, t = 0.5 is 1.5 seconds: the first part gets 1 and is stopped, then the second
// starts and gets 0.25.
void Sequence::update(float t) {
    if (!target_) return;
    // Position on the sequence's own time line; at t == 1 every part is run to its end.
    double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        double start = starts_[current_], d = a->getDuration();
        // The next part is not due yet. The test is skipped at the end because starts_ is summed
        // in double and duration_ is a float, so rounding must not leave a last part unrun.
        if (t < 1 && now + kActionTimeEpsilon < start) break;
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The zero-duration test also keeps the division below from dividing by zero. The epsilon
        // lets a part end on the frame that reaches its end apart from rounding.
        bool ends = t >= 1 || d <= 0 || now + kActionTimeEpsilon >= start + d;
        a->update(ends ? 1.f : static_cast<float>((now - start) / d));
        if (!ends) break;
        a->stop();
        ++current_;
        currentStarted_ = false;
        // The cursor has already moved on and nothing new is started, so stop() finds no part to
        // stop.
        if (targetGone(target_)) break;
    }
}

void Sequence::stop() {
    // Only the part now in progress is stopped: earlier ones were stopped in update() and later
    // ones were never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::detach() {
    // Goes to every part, started or not, unlike stop().
    for (auto& a : actions_) a->detach();
    ActionInterval::detach();
}

// Spawn

static float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    // An empty list gives a duration of 0.
    float longest = 0;
    for (auto& a : actions) longest = std::max(longest, a->getDuration());
    return longest;
}

RefPtr<Spawn> Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return RefPtr<Spawn>(new Spawn(retainAll(actions.begin(), actions.end(), "Spawn::create")));
}

RefPtr<Spawn> Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    const FiniteTimeAction* const* p = actions.data();
    return RefPtr<Spawn>(new Spawn(retainAll(p, p + actions.size(), "Spawn::create")));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(longestDuration(actions)), actions_(std::move(actions)) {}

Action* Spawn::cloneImpl() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : actions_) copies.push_back(a->clone());
    return new Spawn(std::move(copies));
}

// The reversed parts again all start together. With parts of 1 and 3 seconds, the short one runs
// in the first second both ways, not in the last second of the reverse.
Action* Spawn::reverseImpl() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto& a : actions_) {
        RefPtr<FiniteTimeAction> r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return new Spawn(std::move(reversed));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All parts start before any is updated, so each reads the same initial node state.
    for (auto& a : actions_) a->startWithTarget(target);
}

// Gives each unfinished part the shared time scaled to its own length. With durations 1 and 3, t =
// 0.5 is 1.5 seconds: the first part is finished with 1 and the second gets 0.5.
void Spawn::update(float t) {
    if (!target_) return;
    double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        double d = actions_[i]->getDuration();
        bool ends = t >= 1 || d <= 0 || now + kActionTimeEpsilon >= d;
        actions_[i]->update(ends ? 1.f : static_cast<float>(now / d));
        if (ends) {
            finished_[i] = true;
            actions_[i]->stop();
        }
        if (targetGone(target_)) break;
    }
}

void Spawn::stop() {
    // Finished parts were already stopped in update(). Clearing the flags makes a second stop()
    // skip all parts.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    finished_.clear();
    ActionInterval::stop();
}

void Spawn::detach() {
    for (auto& a : actions_) a->detach();
    ActionInterval::detach();
}

// Repeat

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return RefPtr<Repeat>(new Repeat(RefPtr<FiniteTimeAction>(action), times));
}

// The inner duration is read before the pointer is moved, since the base class is initialised
// first.
Repeat::Repeat(RefPtr<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(inner->getDuration() * static_cast<float>(times)),
      inner_(std::move(inner)),
      times_(times) {}

Action* Repeat::reverseImpl() const {
    RefPtr<FiniteTimeAction> r = inner_->reverse();
    // A null inner reverse is passed on, so an enclosing composite can give up as well.
    return r ? new Repeat(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With zero times the inner action is never started, and update() returns at once.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    if (!target_ || completed_ >= times_) return;
    double d = inner_->getDuration();
    double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    // Completes every round that has ended by now, restarting the inner action in between so it
    // reads the node afresh. With 3 rounds of 2 seconds, t = 0.75 is 4.5 seconds: two rounds
    // finish and the third gets 0.25. At the end, or with a zero-length inner action, all
    // remaining rounds run here.
    while (completed_ < times_ &&
           (t >= 1 || d <= 0 || now + kActionTimeEpsilon >= (completed_ + 1) * d)) {
        inner_->update(1);
        inner_->stop();
        ++completed_;
        if (targetGone(target_)) return;
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    // d is above zero here, because a zero-length action would have used up all its rounds in the
    // loop.
    if (completed_ < times_) inner_->update(static_cast<float>((now - completed_ * d) / d));
}

void Repeat::stop() {
    // After the last round the inner action has already been stopped.
    if (completed_ < times_ && target_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::detach() {
    inner_->detach();
    ActionInterval::detach();
}

// RepeatForever

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(RefPtr<FiniteTimeAction>(action)));
}

Action* RepeatForever::reverseImpl() const {
    RefPtr<FiniteTimeAction> r = inner_->reverse();
    return r ? new RepeatForever(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    // The inner action gets frame time, not progress, and keeps its own clock.
    inner_->step(dt);
    // A long frame may finish several rounds; an empty round runs once per frame.
    for (int guard = 0; guard < 1000 && inner_->isDone(); ++guard) {
        auto* interval = dynamic_cast<ActionInterval*>(inner_.get());
        // Must be read before the restart. A 1 second action at 1.3 seconds leaves 0.3 for the
        // next round, so a loop does not lose time at each turn. An inner action that is not an
        // interval has no overshoot.
        double over = interval ? interval->getElapsed() - inner_->getDuration() : 0;
        inner_->stop();
        if (targetGone(target_)) return;
        inner_->startWithTarget(target_);
        // Without this a zero-length action, done as soon as it starts, would spin up to the guard
        // limit.
        if (inner_->getDuration() <= 0) break;
        // An action can count as done slightly before its full duration, and the next round must
        // not step backwards.
        inner_->step(static_cast<float>(std::max(0.0, over)));
    }
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::detach() {
    inner_->detach();
    Action::detach();
}

}  // namespace engine
