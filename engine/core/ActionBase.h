#pragma once
// Base classes of the action system. Interval actions see their progress as a fraction
// 0..1 in update(); the fraction is exactly 1 on the frame the duration is reached, and
// composites (Sequence, Repeat) carry any overshoot into the next part.
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Called when the action is run on a target (ActionManager::addAction).
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped; the target is forgotten afterwards.
    virtual void stop();
    // Advances by dt seconds of the engine clock.
    virtual void step(float dt) = 0;
    // Applies progress t (0..1).
    virtual void update(float) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // A fresh copy that has not started; the reverse runs backwards where that is defined
    // (null otherwise).
    RefPtr<Action> clone() const { return RefPtr<Action>(cloneImpl()); }
    RefPtr<Action> reverse() const { return RefPtr<Action>(reverseImpl()); }

    // Forgets the target without running any code on it (the target is being destroyed).
    virtual void detach();

protected:
    Action() = default;
    virtual Action* cloneImpl() const = 0;
    virtual Action* reverseImpl() const { return nullptr; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

    RefPtr<FiniteTimeAction> clone() const {
        return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(cloneImpl()));
    }
    RefPtr<FiniteTimeAction> reverse() const {
        return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(reverseImpl()));
    }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds stepped since the start (may pass the duration by the last frame's overshoot).
    double getElapsed() const { return elapsed_; }

    RefPtr<ActionInterval> clone() const {
        return RefPtr<ActionInterval>(static_cast<ActionInterval*>(cloneImpl()));
    }
    RefPtr<ActionInterval> reverse() const {
        return RefPtr<ActionInterval>(static_cast<ActionInterval*>(reverseImpl()));
    }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

// Margin for comparing stepped float time against durations.
constexpr double kActionTimeEpsilon = 1e-5;

}  // namespace engine
