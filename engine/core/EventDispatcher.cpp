/*
 * Keeps listeners for named events, touches and keys, and calls them when something is dispatched.
 * Each listener is one shared record, reachable by handle, through the list of its kind and, when
 * bound, through its node; unlinking takes it out of all of these and marks it removed. Dispatches
 * walk copies of the lists, so callbacks may add or remove listeners freely, and the mark tells
 * the walk whom to skip. A touch is offered around when it begins, and its later phases reach only
 * the listeners that claimed it.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

enum class Kind { Custom, Touch, Key };

// One record serves all three kinds: the kind says which callback field is filled and which list
// holds the record.
struct Listener {
    ListenerHandle handle = 0;
    Kind kind = Kind::Custom;
    std::string name;
    int priority = 0;
    // Null for a listener bound to no node; such a listener is not held back by any node's running
    // state.
    Node* node = nullptr;
    std::function<void(const EventCustom&)> custom;
    TouchListener touch;
    std::function<void(KeyCode, bool)> key;
    // Set by unlink. A dispatch already under way may still hold the record in its copy and checks
    // this before calling.
    bool removed = false;
};

using ListenerPtr = std::shared_ptr<Listener>;

// Only listeners of nodes attached to the running scene take input.
bool nodeTakesInput(const Listener& l) {
    return !l.node || l.node->isRunning();
}

}  // namespace

struct EventDispatcher::Impl {
    ListenerHandle nextHandle = 1;
    std::unordered_map<ListenerHandle, ListenerPtr> all;
    // The listeners bound to each node, so a node that goes (a list's hundreds of cells at
    // once) finds its own without a walk over every listener.
    std::unordered_map<const Node*, std::vector<ListenerPtr>> ofNode;
    // Kept sorted by (priority, handle); handles grow, so registration order breaks ties.
    std::map<std::string, std::vector<ListenerPtr>> custom;
    // Kept in registration order; touchOrder works out the drawing order afresh for each new
    // touch.
    std::vector<ListenerPtr> touch;
    std::vector<ListenerPtr> key;

    struct ActiveTouch {
        Touch touch;
        std::vector<ListenerPtr> claimers;
    };
    // Touches by id. An entry outlives its Began only if a listener claimed it, and goes when the
    // touch ends or is cancelled.
    std::map<int, ActiveTouch> touches;

    // Handles start at 1, which leaves 0 for the add methods to return when given an empty
    // callback.
    ListenerPtr make(Kind kind) {
        auto l = std::make_shared<Listener>();
        l->handle = nextHandle++;
        l->kind = kind;
        all.emplace(l->handle, l);
        return l;
    }

    void bind(const ListenerPtr& l, Node* node) {
        l->node = node;
        if (node) ofNode[node].push_back(l);
    }

    // The caller must pass a pointer of its own, not a reference into one of these containers: the
    // erases below would destroy it while it is still in use.
    void unlink(const ListenerPtr& l) {
        l->removed = true;
        all.erase(l->handle);
        if (l->node) {
            if (auto it = ofNode.find(l->node); it != ofNode.end()) {
                std::erase(it->second, l);
                if (it->second.empty()) ofNode.erase(it);
            }
        }
        auto drop = [&l](std::vector<ListenerPtr>& v) { std::erase(v, l); };
        switch (l->kind) {
            case Kind::Custom: {
                auto it = custom.find(l->name);
                if (it != custom.end()) {
                    drop(it->second);
                    if (it->second.empty()) custom.erase(it);
                }
                break;
            }
            case Kind::Touch:
                drop(touch);
                // A listener removed in the middle of a touch hears no more of it, not even a
                // cancel.
                for (auto& [id, active] : touches) drop(active.claimers);
                break;
            case Kind::Key:
                drop(key);
                break;
        }
    }

    // Touch listeners of the running scene, topmost (last drawn) first.
    std::vector<ListenerPtr> touchOrder() const {
        // Grouping by node lets one walk of the scene pick up the listeners in order. Listeners on
        // nodes the walk does not reach, outside the running scene or under a hidden node, are
        // left out.
        std::unordered_map<const Node*, std::vector<ListenerPtr>> byNode;
        std::vector<ListenerPtr> unbound;
        for (auto& l : touch) {
            if (l->node)
                byNode[l->node].push_back(l);
            else
                unbound.push_back(l);
        }
        std::vector<ListenerPtr> order;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (scene && !byNode.empty()) collect(scene, byNode, order);
        // Listeners without a node come last, in registration order, so a swallowing claim by a
        // node's listener keeps the touch from them.
        order.insert(order.end(), unbound.begin(), unbound.end());
        return order;
    }

    static void collect(const Node* node,
                        const std::unordered_map<const Node*, std::vector<ListenerPtr>>& byNode,
                        std::vector<ListenerPtr>& out) {
        // A hidden node takes its whole subtree out of the order.
        if (!node->isVisible()) return;
        const auto& children = node->getChildren();
        // Reverse of drawing order: children z >= 0 last to first, self, then z < 0.
        size_t split = 0;
        while (split < children.size() && children[split]->getLocalZOrder() < 0) ++split;
        // Relies on the children being sorted by z. With children at z -1, 0 and 2, split is 1 and
        // the order becomes 2, 0, the node itself, then -1.
        for (size_t i = children.size(); i > split; --i) collect(children[i - 1], byNode, out);
        // On a single node the listener registered last is asked first.
        if (auto it = byNode.find(node); it != byNode.end())
            for (auto l = it->second.rbegin(); l != it->second.rend(); ++l) out.push_back(*l);
        for (size_t i = split; i > 0; --i) collect(children[i - 1], byNode, out);
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
    delete impl_;
}

ListenerHandle EventDispatcher::addCustomListener(const std::string& name,
                                                  std::function<void(const EventCustom&)> callback,
                                                  int priority) {
    if (!callback) return 0;
    ListenerPtr l = impl_->make(Kind::Custom);
    l->name = name;
    l->priority = priority;
    l->custom = std::move(callback);
    auto& list = impl_->custom[name];
    // upper_bound lands after equal priorities: adding priority 1 to a list of 1, 1, 5 inserts at
    // index 2, behind the older ones.
    auto pos = std::upper_bound(list.begin(), list.end(), l, [](const auto& a, const auto& b) {
        return a->priority < b->priority;
    });
    list.insert(pos, l);
    return l->handle;
}

void EventDispatcher::dispatchCustom(const std::string& name) {
    dispatch(EventCustom{name, {}});
}

void EventDispatcher::dispatchCustom(const std::string& name, int payload) {
    dispatch(EventCustom{name, payload});
}

void EventDispatcher::dispatch(const EventCustom& event) {
    auto it = impl_->custom.find(event.name);
    if (it == impl_->custom.end()) return;
    // The snapshot fixes who is called; the removed flag skips those dropped meanwhile.
    std::vector<ListenerPtr> snapshot = it->second;
    // The copy keeps the event alive for later listeners even if a callback destroys the caller's
    // object.
    EventCustom copy = event;
    for (auto& l : snapshot)
        if (!l->removed) l->custom(copy);
}

size_t EventDispatcher::customListenerCount(const std::string& name) const {
    auto it = impl_->custom.find(name);
    return it == impl_->custom.end() ? 0 : it->second.size();
}

ListenerHandle EventDispatcher::addTouchListener(Node* node, TouchListener listener) {
    ListenerPtr l = impl_->make(Kind::Touch);
    impl_->bind(l, node);
    l->touch = std::move(listener);
    impl_->touch.push_back(l);
    return l->handle;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 worldPoint) {
    auto& touches = impl_->touches;
    if (phase == TouchPhase::Began) {
        // A second Began for an id that is still down cancels the old press first, so its claimers
        // get an ending before the entry is reused.
        if (touches.count(touchId)) dispatchTouch(TouchPhase::Cancelled, touchId, worldPoint);
        Impl::ActiveTouch& active = touches[touchId];
        active.touch = Touch{touchId, worldPoint, worldPoint, worldPoint, 0};
        std::vector<ListenerPtr> order = impl_->touchOrder();
        for (auto& l : order) {
            // Earlier handlers may have closed screens or hidden nodes below them.
            if (l->removed || !nodeTakesInput(*l) || (l->node && !l->node->isVisibleInTree()))
                continue;
            if (!l->touch.onBegan) continue;
            auto it = touches.find(touchId);
            // The entry is looked up again around each callback because a handler may dispatch an
            // end or cancel for this same id, which erases it. The offering then stops.
            if (it == touches.end()) break;
            // Holds the node through its own callback, which may take it out of the tree and drop
            // the last other reference.
            RefPtr<Node> keep(l->node);
            Touch t = it->second.touch;
            if (!l->touch.onBegan(t)) continue;
            it = touches.find(touchId);
            if (it == touches.end()) break;
            // A listener that removed itself inside onBegan is not recorded as a claimer, yet its
            // swallow flag still ends the offering.
            if (!l->removed) it->second.claimers.push_back(l);
            if (l->touch.swallow) break;
        }
        auto it = touches.find(touchId);
        // With no claimer the touch is forgotten, and its later moves and end return at the lookup
        // below.
        if (it != touches.end() && it->second.claimers.empty()) touches.erase(it);
        return;
    }

    auto it = touches.find(touchId);
    if (it == touches.end()) return;
    Touch& state = it->second.touch;
    state.previousLocation = state.location;
    state.location = worldPoint;
    // Sums the path, not the distance from the start: 3 units right and 3 back give 6, although
    // the touch is where it began.
    state.movedDistance += (worldPoint - state.previousLocation).length();
    // Copied out before the erase below, since state refers into the entry that goes away.
    Touch t = state;
    std::vector<ListenerPtr> claimers = it->second.claimers;
    // The entry goes before the callbacks run, so a handler that starts a new touch with the same
    // id does not cancel the one just finished.
    if (phase != TouchPhase::Moved) touches.erase(it);

    for (auto& l : claimers) {
        if (l->removed || !nodeTakesInput(*l)) continue;
        RefPtr<Node> keep(l->node);
        // Each claimer gets its own copy, so changes made by one handler do not show in the next.
        Touch copy = t;
        switch (phase) {
            case TouchPhase::Moved:
                if (l->touch.onMoved) l->touch.onMoved(copy);
                break;
            case TouchPhase::Ended:
                if (l->touch.onEnded) l->touch.onEnded(copy);
                break;
            case TouchPhase::Cancelled:
                if (l->touch.onCancelled) l->touch.onCancelled(copy);
                break;
            case TouchPhase::Began:
                break;
        }
    }
}

ListenerHandle EventDispatcher::addKeyListener(Node* node,
                                               std::function<void(KeyCode, bool pressed)> cb) {
    if (!cb) return 0;
    ListenerPtr l = impl_->make(Kind::Key);
    impl_->bind(l, node);
    l->key = std::move(cb);
    impl_->key.push_back(l);
    return l->handle;
}

// Keys have no claiming: each listener that is still registered and whose node is running gets the
// key, in registration order.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    std::vector<ListenerPtr> snapshot = impl_->key;
    for (auto& l : snapshot) {
        if (l->removed || !nodeTakesInput(*l)) continue;
        RefPtr<Node> keep(l->node);
        l->key(key, pressed);
    }
}

void EventDispatcher::removeListener(ListenerHandle handle) {
    auto it = impl_->all.find(handle);
    if (it == impl_->all.end()) return;
    // This copy keeps the record alive while unlink erases the table's own pointer.
    ListenerPtr l = it->second;
    impl_->unlink(l);
}

void EventDispatcher::removeListenersForNode(Node* node) {
    if (!node) return;
    auto it = impl_->ofNode.find(node);
    if (it == impl_->ofNode.end()) return;
    // Copied because unlink shrinks this very vector and finally erases it from the map.
    const std::vector<ListenerPtr> doomed = it->second;
    for (const auto& l : doomed) impl_->unlink(l);
}

void EventDispatcher::removeAllListeners() {
    std::vector<ListenerPtr> doomed;
    for (auto& [handle, l] : impl_->all) doomed.push_back(l);
    for (auto& l : doomed) impl_->unlink(l);
    // Touches in progress are dropped without a cancel, as their claimers are already gone.
    impl_->touches.clear();
}

bool EventDispatcher::hasListener(ListenerHandle handle) const {
    return impl_->all.count(handle) != 0;
}

}  // namespace engine
