/*
 * Keeps the list of running actions with their nodes and steps them once per frame. Removal only
 * marks an entry, and actions added during a frame wait in a second list, so the list being walked
 * keeps its indexes. purge() then drops marked entries and merges the new ones, at the end of
 * update() or straight after a removal made outside it. Lookups search both lists and skip marked
 * entries, so changes made in mid-frame are visible at once.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    for (auto& e : entries_) e.action->detach();
    for (auto& e : added_) e.action->detach();
}

template <class Fn>
void ActionManager::forEachLive(Fn&& fn) {
    for (auto* list : {&entries_, &added_})
        for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i].removed) fn((*list)[i]);
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // An action object holds the state of one run, so starting it again would overwrite that
    // state. Use a clone to run it on a second node.
    if (isRunning(action)) {
        log("ActionManager: action already running on a node; not started again");
        return;
    }
    RefPtr<Action> keep(action);
    // Started at once, even during update(), but then queued in added_, so its first step comes in
    // the next frame.
    action->startWithTarget(target);
    (updating_ ? added_ : entries_).push_back(Entry{keep, target, false});
}

void ActionManager::removeAction(Action* action) {
    std::vector<RefPtr<Action>> stopped;
    forEachLive([&](Entry& e) {
        if (e.action.get() != action) return;
        // Marked first and stopped after the walk, so code run by stop() already sees the action
        // as not running. The collected references keep it alive until then.
        e.removed = true;
        stopped.push_back(e.action);
    });
    for (auto& a : stopped) a->stop();
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    RefPtr<Action> stopped;
    forEachLive([&](Entry& e) {
        // Only the first match is removed, even when several actions on the node share the tag.
        if (stopped || e.target != target || e.action->getTag() != tag) return;
        e.removed = true;
        stopped = e.action;
    });
    if (stopped) stopped->stop();
    if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    std::vector<RefPtr<Action>> stopped;
    forEachLive([&](Entry& e) {
        if (e.target != target) return;
        e.removed = true;
        stopped.push_back(e.action);
    });
    for (auto& a : stopped) a->stop();
    // During update() the purge waits, because erasing now would shift the entries still to be
    // stepped.
    if (!updating_) purge();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> stopped;
    forEachLive([&](Entry& e) {
        e.removed = true;
        stopped.push_back(e.action);
    });
    for (auto& a : stopped) a->stop();
    paused_.clear();
    if (!updating_) purge();
}

// Detaches the actions instead of stopping them, unlike removeAllActionsFromTarget().
void ActionManager::dropAllActionsForTarget(Node* target) {
    forEachLive([&](Entry& e) {
        if (e.target != target) return;
        e.removed = true;
        e.action->detach();
    });
    // The set is keyed by address, so a leftover entry would pause a later node created at the
    // same place.
    paused_.erase(target);
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.removed && e.target == target && e.action->getTag() == tag)
                return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) n += !e.removed && e.target == target;
    return n;
}

bool ActionManager::isRunning(const Action* action) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.removed && e.action.get() == action) return true;
    return false;
}

// Applies to the node, not to its present actions: those added while it is paused wait as well.
void ActionManager::pauseTarget(Node* target) {
    if (target) paused_.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    paused_.erase(target);
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        Node* target = entries_[i].target;
        // Actions of a paused node or one outside the running tree are kept and go on later from
        // where they were.
        if (!target->isRunning() || paused_.count(target)) continue;
        // A step can run a callback that removes the action or the node, so both are held until
        // this round is over.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> keep(target);
        action->step(dt);
        // The action may have been removed during its own step, in which case it has already been
        // stopped and must not be stopped twice.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    // Released actions may own closures that reach back into the manager: the lists are
    // consistent before anything is destroyed.
    std::vector<Entry> dead, live;
    for (auto& e : entries_) (e.removed ? dead : live).push_back(std::move(e));
    // New entries go behind the older ones, so actions keep being stepped in the order they were
    // added.
    for (auto& e : added_) (e.removed ? dead : live).push_back(std::move(e));
    entries_.swap(live);
    added_.clear();
}

}  // namespace engine
