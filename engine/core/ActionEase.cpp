/*
 * Bends the progress of a wrapped interval action. The wrapper keeps the clock, using the inner
 * action's duration, and its update() passes the fraction through ease() to the inner update();
 * the inner step() is not called here. Clones wrap a clone of the inner action, and the reverses
 * defined here wrap its reverse, or are null when it has none.
 */
#include "engine/core/ActionEase.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

}  // namespace

// The base is initialised first, so inner is read before it is moved from. It must not be null,
// which each create() checks.
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner->getDuration()), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Without a target the wrapper has not started or has already stopped, so the inner stop() is
    // skipped.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::detach() {
    inner_->detach();
    ActionInterval::detach();
}

void ActionEase::update(float t) {
    // Both ends bypass the curve, so the inner action gets exactly 0 and 1 even where ease()
    // misses them: EaseExponentialOut gives about 0.999 at t = 1.
    if (t <= 0)
        inner_->update(0);
    else
        inner_->update(t >= 1 ? 1 : ease(t));
}

RefPtr<EaseSineIn> EaseSineIn::create(ActionInterval* action) {
    return action ? RefPtr<EaseSineIn>(new EaseSineIn(RefPtr<ActionInterval>(action))) : nullptr;
}
float EaseSineIn::ease(float t) const {
    return 1 - std::cos(t * kHalfPi);
}
Action* EaseSineIn::cloneImpl() const {
    return new EaseSineIn(inner_->clone());
}
Action* EaseSineIn::reverseImpl() const {
    auto r = inner_->reverse();
    // Backwards, a slow start becomes a slow end: 1 - easeIn(1 - t) equals sin(t * pi/2), the
    // other curve.
    return r ? new EaseSineOut(r) : nullptr;
}

RefPtr<EaseSineOut> EaseSineOut::create(ActionInterval* action) {
    return action ? RefPtr<EaseSineOut>(new EaseSineOut(RefPtr<ActionInterval>(action))) : nullptr;
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kHalfPi);
}
Action* EaseSineOut::cloneImpl() const {
    return new EaseSineOut(inner_->clone());
}
Action* EaseSineOut::reverseImpl() const {
    auto r = inner_->reverse();
    return r ? new EaseSineIn(r) : nullptr;
}

RefPtr<EaseSineInOut> EaseSineInOut::create(ActionInterval* action) {
    return action ? RefPtr<EaseSineInOut>(new EaseSineInOut(RefPtr<ActionInterval>(action)))
                  : nullptr;
}
float EaseSineInOut::ease(float t) const {
    // Symmetric about the middle (0.25 gives about 0.146, 0.75 about 0.854), so its reverse keeps
    // the same curve.
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}
Action* EaseSineInOut::cloneImpl() const {
    return new EaseSineInOut(inner_->clone());
}
Action* EaseSineInOut::reverseImpl() const {
    auto r = inner_->reverse();
    return r ? new EaseSineInOut(r) : nullptr;
}

RefPtr<EaseIn> EaseIn::create(ActionInterval* action, float rate) {
    return action ? RefPtr<EaseIn>(new EaseIn(RefPtr<ActionInterval>(action), rate)) : nullptr;
}
float EaseIn::ease(float t) const {
    // With rate 2, half time gives 0.25 here and about 0.707 in EaseOut.
    return std::pow(t, rate_);
}
Action* EaseIn::cloneImpl() const {
    return new EaseIn(inner_->clone(), rate_);
}
Action* EaseIn::reverseImpl() const {
    auto r = inner_->reverse();
    return r ? new EaseIn(r, 1 / rate_) : nullptr;
}

RefPtr<EaseOut> EaseOut::create(ActionInterval* action, float rate) {
    return action ? RefPtr<EaseOut>(new EaseOut(RefPtr<ActionInterval>(action), rate)) : nullptr;
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1 / rate_);
}
Action* EaseOut::cloneImpl() const {
    return new EaseOut(inner_->clone(), rate_);
}
Action* EaseOut::reverseImpl() const {
    auto r = inner_->reverse();
    return r ? new EaseOut(r, 1 / rate_) : nullptr;
}

RefPtr<EaseExponentialOut> EaseExponentialOut::create(ActionInterval* action) {
    return action
               ? RefPtr<EaseExponentialOut>(new EaseExponentialOut(RefPtr<ActionInterval>(action)))
               : nullptr;
}
float EaseExponentialOut::ease(float t) const {
    return 1 - std::pow(2.f, -10 * t);
}
Action* EaseExponentialOut::cloneImpl() const {
    return new EaseExponentialOut(inner_->clone());
}

}  // namespace engine
