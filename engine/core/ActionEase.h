/*
 * Defines wrappers that change the pace of an interval action without touching what that action
 * does. ActionEase owns the inner action and is itself an ActionInterval, so a wrapper fits
 * wherever an interval action does, even inside another wrapper. It overrides starting, stopping,
 * detaching and updating once for the whole family, and a concrete class adds its curve through
 * ease(), together with its own clone and reverse hooks.
 */
#pragma once
// Easing: the inner action sees its progress through a curve that starts at 0 and ends
// exactly at 1.
#include "engine/core/ActionBase.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;
    // The pointer is borrowed: inner_ keeps the ownership, so it must not outlive this wrapper
    // unless the caller retains it.
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    // Pure virtual and const: a curve depends on t and on fixed settings such as rate_, not on
    // earlier calls.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

class EaseSineIn : public ActionEase {
public:
    static RefPtr<EaseSineIn> create(ActionInterval* action);

protected:
    // Opens the protected constructor to EaseSineOut; EaseSineOut grants the same in return.
    friend class EaseSineOut;
    using ActionEase::ActionEase;
    float ease(float t) const override;
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;
};

class EaseSineOut : public ActionEase {
public:
    static RefPtr<EaseSineOut> create(ActionInterval* action);

protected:
    friend class EaseSineIn;
    using ActionEase::ActionEase;
    float ease(float t) const override;
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;
};

class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(ActionInterval* action);

protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(ActionInterval* action, float rate);

protected:
    // The rate is fixed at construction. With rate 2, half the time gives 0.5^2 = 0.25 of the way.
    EaseIn(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float ease(float t) const override;
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;
    float rate_;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(ActionInterval* action, float rate);

protected:
    // With rate 2, half the time gives 0.5^(1/2), about 0.71 of the way, so most of the change
    // comes early.
    EaseOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float ease(float t) const override;
    Action* cloneImpl() const override;
    Action* reverseImpl() const override;
    float rate_;
};

// Unlike the sine and power curves here, this one declares no reverseImpl and keeps the inherited
// behaviour.
class EaseExponentialOut : public ActionEase {
public:
    static RefPtr<EaseExponentialOut> create(ActionInterval* action);

protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
    Action* cloneImpl() const override;
};

}  // namespace engine
