/*
 * Implements actions that make one change to a node or call one function. Every update() ignores
 * its progress argument and applies the full effect on each call, so running the effect once is up
 * to whoever drives the action.
 */
#include "engine/core/ActionInstant.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>(new Place(position));
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Action* Show::reverseImpl() const {
    return new Hide();
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return RefPtr<RemoveSelf>(new RemoveSelf());
}
void RemoveSelf::update(float) {
    // This can take the node out of the tree, which is why composites check the target after each
    // part.
    if (target_) target_->removeFromParent();
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::update(float) {
    if (fn_) fn_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(fn)));
}
void CallFuncN::update(float) {
    // The target is passed on as it is, without the null check the node-changing actions make.
    if (fn_) fn_(target_);
}

}  // namespace engine
