#pragma once
// One dispatcher for named custom events, touches and keys. Every registration returns a
// handle and owners remove exactly their own handles. During a dispatch: a listener removed
// is not called later in it, one added is not called until the next dispatch, and a listener
// may dispatch again (nested dispatch runs to completion first).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Types.h"

namespace engine {

class Node;
using ListenerHandle = uint64_t;

struct EventCustom {
    std::string name;
    std::optional<int> payload;  // the integer tag a few events carry
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;  // world (design) space
    Vec2 previousLocation;
    Vec2 startLocation;
    // Distance travelled since the press began (sum of moves).
    float movedDistance = 0;
};

struct TouchListener {
    // Return true to claim the touch; a claimed touch gets moved/ended/cancelled.
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    // A claimed, swallowing touch is not offered to listeners below.
    bool swallow = true;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Other };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // Named events. Lower priority values are called first; equal priority in order of
    // registration. The node-less form lives until removed.
    ListenerHandle addCustomListener(const std::string& name,
                                     std::function<void(const EventCustom&)> callback,
                                     int priority = 1);
    void dispatchCustom(const std::string& name);
    void dispatchCustom(const std::string& name, int payload);
    void dispatch(const EventCustom& event);
    size_t customListenerCount(const std::string& name) const;

    // Touches go to node-bound listeners in reverse drawing order (topmost first) among
    // nodes that are running and visible in the tree.
    ListenerHandle addTouchListener(Node* node, TouchListener listener);
    void dispatchTouch(TouchPhase phase, int touchId, Vec2 worldPoint);

    // Keys go to every running node-bound key listener.
    ListenerHandle addKeyListener(Node* node, std::function<void(KeyCode, bool pressed)> cb);
    void dispatchKey(KeyCode key, bool pressed);

    void removeListener(ListenerHandle handle);
    // Every listener bound to this node (called when the node is destroyed).
    void removeListenersForNode(Node* node);
    // Everything: custom, touch and key listeners (the login scene starts clean).
    void removeAllListeners();
    bool hasListener(ListenerHandle handle) const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
