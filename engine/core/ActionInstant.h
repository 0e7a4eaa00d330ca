/*
 * Declares actions whose whole effect happens in update(), with factories that hand out
 * reference-counted objects and protected constructors that keep creation inside the classes.
 * Clones carry over only the settings, such as a position or a function, and never a running
 * target. Show and Hide are each other's reverse, while the callback actions reverse to
 * themselves.
 */
#pragma once
// Actions that take effect on a single frame.
#include <functional>

#include "engine/core/ActionBase.h"
#include "engine/core/Types.h"

namespace engine {

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    void update(float t) override;

protected:
    explicit Place(Vec2 p) : position_(p) {}
    Action* cloneImpl() const override { return new Place(position_); }

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float t) override;

protected:
    Show() = default;
    Action* cloneImpl() const override { return new Show(); }
    // Defined in the .cpp file because Hide is still an incomplete type at this point.
    Action* reverseImpl() const override;
    // Hide::reverseImpl builds a Show through the protected constructor.
    friend class Hide;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float t) override;

protected:
    Hide() = default;
    Action* cloneImpl() const override { return new Hide(); }
    Action* reverseImpl() const override { return new Show(); }
    friend class Show;
};

// Has no reverseImpl of its own, since the action does not record the parent it would need to put
// the node back.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    void update(float t) override;

protected:
    RemoveSelf() = default;
    Action* cloneImpl() const override { return new RemoveSelf(); }
};

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    Action* cloneImpl() const override { return new CallFunc(fn_); }
    // A call has no opposite, so a reversed sequence still makes it, only at its mirrored place.
    Action* reverseImpl() const override { return new CallFunc(fn_); }

private:
    // May be empty, in which case update() does nothing. Clones copy the function object, so
    // values captured by copy are separate while captured pointers refer to the same objects.
    std::function<void()> fn_;
};

// CallFunc that is handed the target.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    void update(float t) override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    Action* cloneImpl() const override { return new CallFuncN(fn_); }
    Action* reverseImpl() const override { return new CallFuncN(fn_); }

private:
    std::function<void(Node*)> fn_;
};

}  // namespace engine
