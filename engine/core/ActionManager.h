#pragma once
// Runs actions on nodes, owned by the director. An action advances only while its target
// is running and not paused; a destroyed target's actions are dropped without running.
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "engine/core/ActionBase.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target now; it first advances on the next update.
    void addAction(Action* action, Node* target);
    // Stopping calls the action's stop() (an animation may restore its frame).
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // For a target being destroyed: forgets its actions without calling into it.
    void dropAllActionsForTarget(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    bool isRunning(const Action* action) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const { return paused_.count(target) != 0; }

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::unordered_set<const Node*> paused_;
    bool updating_ = false;

    template <class Fn>
    void forEachLive(Fn&& fn);
    void purge();
};

}  // namespace engine
