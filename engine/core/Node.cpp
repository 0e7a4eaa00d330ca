/*
 * Keeps a tree in which parents own their children and children point back with raw pointers, and
 * derives drawing order, transforms, opacity and life-cycle callbacks from it. Adding or removing
 * a child under a running node walks enterTree or exitTree through the child's subtree. Ordering
 * is lazy: changes set a dirty flag, and sorting waits until the order is needed. Timers, actions
 * and updates are registered with the director under the node's address, so the destructor has to
 * withdraw them. Nothing here locks, so a tree must stay on one thread.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {

// One counter serves all parents. A node that is removed and added again gets a higher number, so
// it moves behind its siblings of equal z in the list and draws after them.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
    // A node can outlive the director, in which case there is nothing to withdraw from.
    if (Director* d = Director::instanceIfAny()) {
        d->getScheduler().unscheduleAllForTarget(this);
        d->getActionManager().dropAllActionsForTarget(this);
        d->getEventDispatcher().removeListenersForNode(this);
        d->removeUpdateNode(this);
    }
    // Children still referenced elsewhere survive this node, and must not keep a pointer to it.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child == this || child->parent_) {
        log("Node::addChild: '%s' already has a parent; not added", child->name_.c_str());
        return;
    }
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    childrenDirty_ = true;
    // Entering comes last, so the child's onEnter already sees its parent, z order and place in
    // the list.
    if (running_) child->enterTree();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag is set before the add is attempted, so it changes even when the child is refused for
    // having a parent; the overload taking a name behaves the same way.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // The caller may be running inside one of the child's callbacks: the pool keeps the
    // child alive until the end of the frame.
    Director::getInstance()->deferRelease(child);
    // The child leaves the tree while still linked, so its onExit can reach the parent and
    // siblings.
    if (child->running_) child->exitTree();
    // onExit may have moved things around; look the child up again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    children_.erase(it);
}

void Node::removeAllChildren() {
    std::vector<RefPtr<Node>> old;
    // The list is emptied before any callback runs, so children added from an onExit go into the
    // fresh list and stay. Unlike in removeChild, the parent pointer is already null when onExit
    // runs.
    old.swap(children_);
    Director* d = Director::getInstance();
    for (auto& child : old) {
        d->deferRelease(child.get());
        child->parent_ = nullptr;
        if (child->running_) child->exitTree();
    }
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeChildByName(const std::string& name) {
    if (Node* c = getChildByName(name)) removeChild(c);
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Sorts by z, then by arrival: a child with z 0 and arrival 9 comes before one with z 1 and
// arrival 5. The list and flag are mutable so that const readers can trigger this.
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(),
                     [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                         if (a->localZOrder_ != b->localZOrder_)
                             return a->localZOrder_ < b->localZOrder_;
                         return a->orderOfArrival_ < b->orderOfArrival_;
                     });
    childrenDirty_ = false;
}

// Searches the stored order without sorting first, so with duplicate tags the winner can depend on
// whether a sort has happened. Untagged nodes carry -1, and asking for -1 finds the first of them.
Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::findDeep(const std::string& name) const {
    if (name.empty()) return nullptr;
    // Each child is tested before its own descendants, and its whole subtree before the next
    // sibling, so a deep match under an early child beats a direct child further on.
    for (auto& c : getChildren()) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->findDeep(name)) return found;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor may be a plain node when the tree is detached; the cast then gives
    // null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    onContentSizeChanged();
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    // Rotation can make any corner the extreme one, so all four are transformed. A 10 by 20 node
    // turned 90 degrees yields a box 20 wide and 10 high.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                       t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Multiplies up the ancestors until one does not cascade. Division truncates: opacity 128 under a
// cascading parent displayed at 128 gives 16384 / 255, which is 64.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    Color3B p = parent_->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(color_.r * p.r / 255),
                   static_cast<uint8_t>(color_.g * p.g / 255),
                   static_cast<uint8_t>(color_.b * p.b / 255));
}

AffineTransform Node::getNodeToParentTransform() const {
    // Scale, then rotate clockwise, about the anchor; then move the anchor to the position.
    float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // Solves for the offset that puts the anchor exactly on the position. A 100 by 40 node
    // anchored at (0.5, 0.5) and placed at (200, 100) has its anchor at (50, 20), so unrotated and
    // unscaled its offset is (150, 80).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getWorldToNodeTransform().apply(world);
}

bool Node::hitTest(Vec2 worldPoint) const {
    // Testing in the node's own space lets a plain rectangle check account for rotation and scale,
    // including those of ancestors.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).contains(p);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = Director::instanceIfAny())
        d->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (Director* d = Director::instanceIfAny()) d->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::instanceIfAny()) d->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::instanceIfAny();
    return d ? d->getActionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::instanceIfAny();
    return d ? d->getActionManager().getNumberOfRunningActionsInTarget(this) : 0;
}

uint64_t Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat,
                        float delay) {
    // Passing this as the target is what lets unscheduleAll and the destructor find the timer
    // later.
    return Director::getInstance()->getScheduler().schedule(std::move(fn), this, interval, repeat,
                                                            delay);
}

uint64_t Node::scheduleOnce(std::function<void()> fn, float delay) {
    return Director::getInstance()->getScheduler().scheduleOnce(std::move(fn), this, delay);
}

void Node::unschedule(uint64_t handle) {
    if (Director* d = Director::instanceIfAny()) d->getScheduler().unschedule(handle);
}

void Node::unscheduleAll() {
    if (Director* d = Director::instanceIfAny()) d->getScheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler().pauseTarget(this);
    d->getActionManager().pauseTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler().resumeTarget(this);
    d->getActionManager().resumeTarget(this);
}

void Node::onEnter() {}
void Node::onExit() {}

void Node::scheduleUpdate() {
    // The flag keeps the node from being registered twice with the director.
    if (updateScheduled_) return;
    updateScheduled_ = true;
    Director::getInstance()->addUpdateNode(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    if (Director* d = Director::instanceIfAny()) d->removeUpdateNode(this);
}

// Children enter before this node's own onEnter. Callbacks may add, remove or release nodes, so
// the walk uses a snapshot, holds a reference to itself and rechecks each child. One added
// meanwhile has already entered through addChild, and if this node leaves the tree the rest is
// skipped.
void Node::enterTree() {
    RefPtr<Node> keep(this);
    running_ = true;
    sortChildrenIfNeeded();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this && !child->running_ && running_) child->enterTree();
    if (running_) onEnter();
}

void Node::exitTree() {
    RefPtr<Node> keep(this);
    // Exit runs parent first, the reverse of entering. The snapshot is taken after onExit, so a
    // child added there, which enters at once because running_ is still true, is also taken out.
    onExit();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->exitTree();
    running_ = false;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z are painted behind this node, the others over it: with z values -1,
    // 0 and 2, the node's own draw falls between -1 and 0. The size is reread at each step because
    // a visit may change the list.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene());
}

Scene::Scene() {
    // The window size is read once at construction; the scene does not follow later changes by
    // itself.
    Size s = Director::getInstance()->getWinSize();
    setContentSize(s);
}

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer());
}

Layer::Layer() {
    setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace engine
